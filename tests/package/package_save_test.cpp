/*
 * Tests savePackage and filesOnlyOf. savePackage writes an edited document back to its csv and
 * keeps the file it replaces at files.backup(). filesOnlyOf lists the picture files that only the
 * given rows name inside the image folder.
 */
#include "package/package_reader.h"
#include "package/package_save.h"
#include "package/package_writer.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fenwright::package {
namespace {

// Builds a minimal record whose title and ids come from id; only the picture and the description
// vary between callers.
model::ItemRecord record(const std::string& id, const std::string& picture, const std::string& description = "") {
    model::ItemRecord r;
    r.title = "茶杯" + id;
    r.itemId = id;
    r.num_id = id;
    r.price = "9";
    r.num = "1";
    r.picture = picture;
    r.description = description;
    return r;
}

TEST(PackageSave, AnEditedPackageIsWrittenAsTheJobWritesItAndTheOldFileKept) {
    const testsupport::TempDir dir;
    const PackageFiles files{dir / "p.csv"};
    std::vector<model::ItemRecord> records = {record("1", "a:1:0:|;"), record("2", "b:1:0:|;")};
    const std::string before = packageContent(records, model::PackageLayout::Assistant5, "");
    dir.writeFile("p.csv", before);
    PackageReadResult read = readPackageFile(files.csv);
    ASSERT_TRUE(read.document) << read.error;

    // The new values carry quotes and commas, so the saved file must quote them as the writer
    // does.
    read.document->setField(0, "title", "新\"标题\",好");
    read.document->setField(1, "price", "1,5");
    // The records get the same edits, so packageContent of them gives the bytes the save must
    // produce.
    records[0].title = "新\"标题\",好";
    records[1].price = "1,5";
    const PackageSaveResult saved = savePackage(*read.document, files);
    ASSERT_TRUE(saved.saved) << saved.error;
    EXPECT_EQ(testsupport::TempDir::readFile(files.csv), packageContent(records, model::PackageLayout::Assistant5, ""));
    EXPECT_EQ(testsupport::TempDir::readFile(files.backup()), before);

    // a second save keeps the file of the first as the copy
    read.document->removeRows({0});
    ASSERT_TRUE(savePackage(*read.document, files).saved);
    EXPECT_EQ(testsupport::TempDir::readFile(files.backup()),
              packageContent(records, model::PackageLayout::Assistant5, ""));
    EXPECT_EQ(testsupport::TempDir::readFile(files.csv),
              packageContent({records[1]}, model::PackageLayout::Assistant5, ""));
}

TEST(PackageSave, WhenTheCopyCannotBeWrittenThePackageStaysAsItWas) {
    const testsupport::TempDir dir;
    const PackageFiles files{dir / "p.csv"};
    const std::string before = packageContent({record("1", "")}, model::PackageLayout::Assistant4, "");
    dir.writeFile("p.csv", before);
    // a folder where the copy would go
    std::filesystem::create_directories(files.backup() / "x");
    PackageReadResult read = readPackageFile(files.csv);
    ASSERT_TRUE(read.document);
    read.document->setField(0, "price", "10");
    const PackageSaveResult saved = savePackage(*read.document, files);
    EXPECT_FALSE(saved.saved);
    // the refusal names the file and the system's reason
    EXPECT_EQ(saved.error, "无法写入备份文件：" + files.backup().string() + " (Is a directory)");
    EXPECT_EQ(testsupport::TempDir::readFile(files.csv), before);
}

TEST(PackageSave, ARemovedItemGivesUpOnlyTheFilesNoOtherItemNames) {
    const testsupport::TempDir dir;
    const PackageFiles files{dir / "p.csv"};
    const std::filesystem::path images = files.imageFolder();
    // Row 0 names a.tbi, b.tbi, shared.jpg, own.jpg and two paths outside the image folder, one of
    // them reached through "..". Row 1 names b.tbi and shared.jpg, and row 2 names c.tbi.
    const std::string shared = "<img src=\"file://" + (images / "f" / "shared.jpg").string() + "\">";
    const std::string own = "<img src=\"file://" + (images / "f" / "own.jpg").string() + "\">";
    const std::string outside = "<img src=\"file:///etc/passwd\"><img src=\"file://" + images.string() + "/../p.csv\">";
    const std::vector<model::ItemRecord> records = {
        record("1", "a:1:0:|;b:1:1:|;", shared + own + outside),
        record("2", "b:1:0:|;", shared),
        record("3", "c:1:0:|;"),
    };
    const PackageReadResult read = readPackageText(packageContent(records, model::PackageLayout::Assistant5, ""));
    ASSERT_TRUE(read.document);
    // Row 0 alone frees only a.tbi and own.jpg, since row 1 still names b.tbi and shared.jpg. The
    // paths outside the folder are never offered.
    const std::vector<std::filesystem::path> files1 = filesOnlyOf(*read.document, {0}, images);
    EXPECT_EQ(files1, (std::vector<std::filesystem::path>{images / "a.tbi", images / "f" / "own.jpg"}));
    // Rows 1 and 0 together free b.tbi and shared.jpg as well, and naming row 1 twice lists
    // nothing twice. c.tbi stays out, because row 2 is kept.
    const std::vector<std::filesystem::path> files12 = filesOnlyOf(*read.document, {1, 0, 1}, images);
    EXPECT_EQ(files12, (std::vector<std::filesystem::path>{images / "a.tbi", images / "b.tbi", images / "f" / "own.jpg",
                                                           images / "f" / "shared.jpg"}));
}

} // namespace
} // namespace fenwright::package
