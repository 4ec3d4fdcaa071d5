/*
 * Checks writePackage against files in a private temporary folder. The written bytes must equal
 * packageHeader followed by one buildRow per record, in order. An existing file, or the target of
 * a symbolic link, must be replaced whole. A failing path must give written == false and an error
 * naming the path and the system's cause. Several tests count folder entries to show that no
 * temporary file remains after success or failure.
 */
#include "package/package_header.h"
#include "package/package_writer.h"
#include "package/row_builder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fenwright::package {
namespace {

namespace fs = std::filesystem;

class PackageWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name joins the process id and the test name, so tests and concurrent runs of
        // the binary do not share a folder. Removing it first clears anything an earlier crashed
        // run left behind.
        m_dir = fs::temp_directory_path() / ("fenwright-writer-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    // Reads in binary mode so the CR LF row endings are compared byte for byte.
    static std::string readFile(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        return buffer.str();
    }
    // Counts only the direct entries of the test folder. A count of 1 after writing one package
    // means no side file was left.
    std::size_t entryCount() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()));
    }
    fs::path m_dir;
};

TEST_F(PackageWriterTest, WritesTheHeaderThenOneRowPerRecordInOrder) {
    const fs::path path = m_dir / "csv1500000000.csv";
    std::vector<model::ItemRecord> records(2);
    // The titles hold a double quote and the |*| text, so the expected bytes come from buildRow
    // itself rather than from a hand-written row.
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
    // An empty record list with an empty base address still produces the full header.
    ASSERT_TRUE(writePackage({}, model::PackageLayout::Assistant5, "", path.string()).written);
    EXPECT_EQ(readFile(path), packageHeader(model::PackageLayout::Assistant5));
}

TEST_F(PackageWriterTest, ReplacesAnOlderFileWhole) {
    const fs::path path = m_dir / "again.csv";
    // The old content is far longer than any header, so a leftover tail from an in-place overwrite
    // would make the comparison fail.
    std::ofstream(path) << std::string(10000, 'x');
    ASSERT_TRUE(writePackage({}, model::PackageLayout::Assistant4, "", path.string()).written);
    EXPECT_EQ(readFile(path), packageHeader(model::PackageLayout::Assistant4));
}

TEST_F(PackageWriterTest, GbkFileNameIsWrittenAsUtf8OnDisk) {
    // The name is passed as a narrow string, and the check looks it up under the name built with
    // u8path, so the bytes stored on disk must be its UTF-8 spelling.
    const std::string gbkPath = m_dir.string() + "/数据包.csv";
    ASSERT_TRUE(writePackage({}, model::PackageLayout::Assistant4, "", gbkPath).written);
    EXPECT_TRUE(fs::exists(m_dir / fs::u8path(u8"数据包.csv")));
}

TEST_F(PackageWriterTest, UnwritableTargetsReportAFailure) {
    std::ofstream(m_dir / "plainfile") << "x";
    // Three ways to fail: the parent folder does not exist, the parent is a regular file, and the
    // target is the test folder itself.
    const fs::path targets[] = {m_dir / "missing" / "p.csv", m_dir / "plainfile" / "p.csv", m_dir};
    for (const fs::path& target : targets) {
        const PackageWriteResult result =
            writePackage({model::ItemRecord{}}, model::PackageLayout::Assistant5, "", target.string());
        EXPECT_FALSE(result.written) << target;
        EXPECT_FALSE(result.error.empty()) << target;
    }
    EXPECT_EQ(entryCount(), 1u) << "only the plain file: no temporary file is left behind";
}

// Writing through a symbolic link replaces the package it points to, in place: the link stays, the target gets
// the new bytes and keeps the permissions the user gave it.
TEST_F(PackageWriterTest, ALinkedPackageIsReplacedWhereItIsAndKeepsItsMode) {
    // An empty linkTo means the link holds the absolute path of the target. middle.lnk is created
    // in every case, but only the third case points the package link at it, giving a chain of two
    // links.
    const struct {
        const char* name;
        const char* linkTo; // relative to the folder
        mode_t mode;
    } cases[] = {
        {"relative link", "store/a.csv", 0600},
        {"absolute link", "", 0640},
        {"link to a link", "middle.lnk", 0600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh folder because the previous case left its links and target
        // behind.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "store");
        const fs::path target = m_dir / "store" / "a.csv";
        std::ofstream(target) << "old package";
        // The target gets a restrictive mode so that the later mode check can tell a kept mode
        // from a newly created file's mode.
        ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
        fs::create_symlink("store/a.csv", m_dir / "middle.lnk");
        const fs::path link = m_dir / "package.csv";
        fs::create_symlink(*c.linkTo != '\0' ? fs::path(c.linkTo) : target, link);

        const PackageWriteResult result = writePackage({}, model::PackageLayout::Assistant4, "", link.string());
        ASSERT_TRUE(result.written) << result.error;
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(readFile(target), packageHeader(model::PackageLayout::Assistant4));
        struct stat info {};
        ASSERT_EQ(::stat(target.c_str(), &info), 0);
        // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
        // file-type bits that st_mode also carries.
        EXPECT_EQ(info.st_mode & 07777, c.mode);
        EXPECT_EQ(std::distance(fs::directory_iterator(m_dir / "store"), fs::directory_iterator()), 1)
            << "no temporary file is left beside the target";
    }
}

// The log line names the package and the system's cause, so the user knows what to fix.
TEST_F(PackageWriterTest, AFailureNamesThePathAndItsCause) {
    std::ofstream(m_dir / "plainfile") << "x";
    // The link names itself, so following it fails with ELOOP.
    fs::create_symlink("loop.lnk", m_dir / "loop.lnk");
    const struct {
        const char* name;
        fs::path target;
        const char* cause;
    } cases[] = {
        {"missing folder", m_dir / "missing" / "p.csv", "No such file or directory"},
        {"a file as the folder", m_dir / "plainfile" / "p.csv", "Not a directory"},
        {"a link that loops", m_dir / "loop.lnk", "Too many levels of symbolic links"},
    };
    for (const auto& c : cases) {
        const PackageWriteResult result =
            writePackage({model::ItemRecord{}}, model::PackageLayout::Assistant5, "", c.target.string());
        EXPECT_FALSE(result.written) << c.name;
        // The expected text is the fixed prefix, then the path exactly as passed, then the
        // system's message in parentheses. The three messages are the usual strerror texts for
        // ENOENT, ENOTDIR and ELOOP.
        EXPECT_EQ(result.error, "数据包写入失败：" + c.target.string() + " (" + c.cause + ")") << c.name;
    }
    EXPECT_TRUE(fs::is_symlink(m_dir / "loop.lnk")) << "a link that cannot be followed is left as it is";
}

} // namespace
} // namespace fenwright::package
