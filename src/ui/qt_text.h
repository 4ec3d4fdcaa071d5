#pragma once

#include "text/encoding.h"

#include <QString>
#include <filesystem>
#include <string>
#include <string_view>

// Text crosses between the GBK core and Qt only through these helpers. Captions in the UI are written as
// u8"..." literals, since a plain literal is GBK bytes in this build; Qt code compiles with QT_NO_CAST_FROM_ASCII,
// so a plain literal cannot become a QString unnoticed.
namespace fenwright::ui {

// GBK bytes from the core to a Qt string.
inline QString toQString(std::string_view gbk) {
    return QString::fromStdString(text::gbkToUtf8(gbk));
}

// A Qt string to GBK bytes for the core; characters GBK cannot hold become '?'.
inline std::string toGbk(const QString& text) {
    return text::utf8ToGbk(text.toStdString());
}

// A file name the user picked in a Qt dialog as a path of the file system.
inline std::filesystem::path toFilePath(const QString& fileName) {
    return std::filesystem::path(fileName.toStdU16String());
}

// A UTF-8 caption literal (u8"...") as a Qt string.
inline QString u8q(const char8_t* utf8) {
    return QString::fromUtf8(utf8);
}

} // namespace fenwright::ui
