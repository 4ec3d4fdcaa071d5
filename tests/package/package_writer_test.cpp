#include "package/package_header.h"
#include "package/package_writer.h"
#include "package/row_builder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace fenwright::package {
namespace {

namespace fs = std::filesystem;

class PackageWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("fenwright-writer-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    static std::string readFile(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        return buffer.str();
    }
    std::size_t entryCount() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()));
    }
    fs::path m_dir;
};

TEST_F(PackageWriterTest, WritesTheHeaderThenOneRowPerRecordInOrder) {
    const fs::path path = m_dir / "csv1500000000.csv";
    std::vector<model::ItemRecord> records(2);
    records[0].title = "a\"b";
    records[0].itemId = "1";
    records[1].title = "x|*|";
    records[1].itemId = "2";
    const PackageWriteResult result =
        writePackage(records, model::PackageLayout::Assistant4, "http://m", path.string());
    ASSERT_TRUE(result.written) << result.error;
    EXPECT_EQ(readFile(path), packageHeader(model::PackageLayout::Assistant4) +
                                  buildRow(records[0], model::PackageLayout::Assistant4, "http://m") +
                                  buildRow(records[1], model::PackageLayout::Assistant4, "http://m"));
    EXPECT_EQ(entryCount(), 1u) << "no temporary file is left beside the package";
}

TEST_F(PackageWriterTest, NoRowsGivesTheHeaderOnly) {
    const fs::path path = m_dir / "empty.csv";
    ASSERT_TRUE(writePackage({}, model::PackageLayout::Assistant5, "", path.string()).written);
    EXPECT_EQ(readFile(path), packageHeader(model::PackageLayout::Assistant5));
}

TEST_F(PackageWriterTest, ReplacesAnOlderFileWhole) {
    const fs::path path = m_dir / "again.csv";
    std::ofstream(path) << std::string(10000, 'x');
    ASSERT_TRUE(writePackage({}, model::PackageLayout::Assistant4, "", path.string()).written);
    EXPECT_EQ(readFile(path), packageHeader(model::PackageLayout::Assistant4));
}

TEST_F(PackageWriterTest, GbkFileNameIsWrittenAsUtf8OnDisk) {
    const std::string gbkPath = m_dir.string() + "/数据包.csv";
    ASSERT_TRUE(writePackage({}, model::PackageLayout::Assistant4, "", gbkPath).written);
    EXPECT_TRUE(fs::exists(m_dir / fs::u8path(u8"数据包.csv")));
}

TEST_F(PackageWriterTest, UnwritableTargetsReportAFailure) {
    std::ofstream(m_dir / "plainfile") << "x";
    const fs::path targets[] = {m_dir / "missing" / "p.csv", m_dir / "plainfile" / "p.csv", m_dir};
    for (const fs::path& target : targets) {
        const PackageWriteResult result =
            writePackage({model::ItemRecord{}}, model::PackageLayout::Assistant5, "", target.string());
        EXPECT_FALSE(result.written) << target;
        EXPECT_FALSE(result.error.empty()) << target;
    }
    EXPECT_EQ(entryCount(), 1u) << "only the plain file: no temporary file is left behind";
}

} // namespace
} // namespace fenwright::package
