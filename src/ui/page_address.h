#pragma once

#include "app/pages.h"

#include <QUrl>
#include <string>

namespace fenwright::ui {

// The address a browser shows for a [PAGES] setting: the setting itself, or the page bundled with the program
// when the setting is empty.
QUrl pageAddress(const std::string& setting, app::PageKey key);

} // namespace fenwright::ui
