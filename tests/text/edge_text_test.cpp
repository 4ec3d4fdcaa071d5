#include "support/temp_dir.h"
#include "text/edge_text.h"

#include <gtest/gtest.h>

// The edges: a GBK name makes a file whose name on disk is UTF-8, and reads back as the same GBK text.
namespace {

using namespace fenwright;

std::string utf8(std::u8string_view text) {
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

TEST(EdgeText, GbkFileNamesAreUtf8OnDiskAndComeBackUnchanged) {
    const testsupport::TempDir folder("fenwright-edge");
    const std::string gbkName = "宝贝数据包.csv";
    folder.writeFile(utf8(u8"宝贝数据包.csv"), "x");
    EXPECT_TRUE(std::filesystem::exists(folder.path() / text::filePath(gbkName)));
    const std::filesystem::path onDisk = std::filesystem::directory_iterator(folder.path())->path();
    EXPECT_EQ(text::gbkFileName(onDisk.filename()), gbkName);
    EXPECT_EQ(text::gbkFileName(std::filesystem::path(utf8(u8"a😀b"))), "a?b") << "no GBK form: '?'";
}

} // namespace
