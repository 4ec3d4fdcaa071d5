#pragma once

namespace fenwright::ui {

// Binds every thread of the process, and the threads it starts later, to the first processor it may use.
// False when the system refused.
bool bindToFirstProcessor();

} // namespace fenwright::ui
