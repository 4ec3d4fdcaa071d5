#pragma once

class QWidget;

namespace fenwright::ui {

struct AppContext;

// "清空": a list of more than one row is emptied only after the user says 是; the log tells how many rows went.
// False when nothing was removed.
bool clearListAsked(AppContext& context, QWidget* parent);

} // namespace fenwright::ui
