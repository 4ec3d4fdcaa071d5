#pragma once

#include <QString>
#include <filesystem>

class QWidget;

namespace fenwright::ui {

struct AppContext;
class ReviewWindow;

// The caption of the command in "功能菜单" and in the completion window.
QString reviewCommandCaption();

// Opens the review window on a package, with the settings' limits and the brand words of this run.
ReviewWindow* openReviewWindow(AppContext& context, const std::filesystem::path& csv, QWidget* parent);

// "查看数据包" from the menu: asks for a package (starting in the folder packages go to) and opens it; nullptr
// when none was chosen.
ReviewWindow* chooseAndReview(AppContext& context, QWidget* parent);

} // namespace fenwright::ui
