/*
 * Tests ProfileFile, which reads and writes string values by section and key in an INI-style text
 * file. Reads follow the rules the cases pin down: case-insensitive ASCII names, trimmed blanks,
 * removal of enclosing quotes, first match wins, a cap on value length and a default for anything
 * missing. Writes change only the target line, or append a key or section, and leave every other
 * byte as it was. Parsed content is cached and read again only when the file changes, and
 * problem() names a path that exists but cannot be read as settings.
 */
#include "app/profile_file.h"
#include "temp_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fenwright::app {
namespace {

using test::readBytes;
using test::TempFolder;
using test::writeBytes;
using namespace std::string_literals;

// One read case: the file's bytes, the section and key asked for, and the value expected when the
// default passed is DEF.
struct ReadCase {
    const char* name;
    std::string content;
    std::string section;
    std::string key;
    std::string expected;
};

TEST(ProfileFileRead, FollowsTheSystemProfileRules) {
    // Per the cases, only a matching pair of quotes is removed, a value keeps everything after the
    // first '=', LF-only line ends parse like CRLF, and a present but empty value beats the
    // default.
    const ReadCase cases[] = {
        {"plain key", "[A]\r\nx=1\r\n", "A", "x", "1"},
        {"names ignore ASCII case", "[dl_pic]\r\nDownLoad=1\r\n", "DL_PIC", "download", "1"},
        {"blanks around names and value dropped", "  [ A ]  \r\n\t x \t=  va lue \t\r\n", "A", "x", "va lue"},
        {"enclosing quotes removed", "[A]\r\nx=\"quoted\"\r\ny='single'\r\n", "A", "x", "quoted"},
        {"unmatched quote kept", "[A]\r\nx=\"open\r\n", "A", "x", "\"open"},
        {"present but empty is empty, not the default", "[A]\r\nx=\r\n", "A", "x", ""},
        {"missing key", "[A]\r\ny=1\r\n", "A", "x", "DEF"},
        {"missing section", "[B]\r\nx=1\r\n", "A", "x", "DEF"},
        {"key of the next section is not ours", "[A]\r\ny=1\r\n[B]\r\nx=2\r\n", "A", "x", "DEF"},
        {"key before any section belongs to none", "x=1\r\n[A]\r\n", "A", "x", "DEF"},
        {"line without equals is no key", "[A]\r\nx\r\n", "A", "x", "DEF"},
        {"first of two keys wins", "[A]\r\nx=1\r\nx=2\r\n", "A", "x", "1"},
        {"first of two sections wins", "[A]\r\ny=1\r\n[A]\r\nx=2\r\n", "A", "x", "DEF"},
        {"equals inside value kept", "[A]\r\nx=a=b\r\n", "A", "x", "a=b"},
        {"LF-only lines", "[A]\nx=1\ny=2\n", "A", "y", "2"},
        {"last line without line end", "[A]\r\nx=last", "A", "x", "last"},
        {"GBK value", "[DL_PIC]\r\ndownload=真\r\n", "DL_PIC", "download", "真"},
    };
    TempFolder folder;
    const auto file = folder.path() / "options.ini";
    for (const auto& c : cases) {
        writeBytes(file, c.content);
        // A new ProfileFile for each case means every case is parsed from its own bytes.
        EXPECT_EQ(ProfileFile(file).readString(c.section, c.key, "DEF"), c.expected) << c.name;
    }
}

TEST(ProfileFileRead, MissingFileGivesTheDefault) {
    TempFolder folder;
    EXPECT_EQ(ProfileFile(folder.path() / "none.ini").readString("A", "x", "DEF"), "DEF");
}

TEST(ProfileFileRead, LongValueIsCutAt10239Bytes) {
    TempFolder folder;
    const auto file = folder.path() / "options.ini";
    writeBytes(file, "[A]\r\nx=" + std::string(10300, 'v') + "\r\n");
    // The cut keeps the leading 10239 bytes of the 10300-byte value rather than refusing the
    // value.
    EXPECT_EQ(ProfileFile(file).readString("A", "x", ""), std::string(10239, 'v'));
}

// One write case: the file before, the key and value written, and the exact bytes expected
// afterwards.
struct WriteCase {
    const char* name;
    std::string before;
    std::string section;
    std::string key;
    std::string value;
    std::string after;
};

TEST(ProfileFileWrite, ChangesOnlyTheKeyLine) {
    // Per the cases, a new key goes after the section's last key line, ahead of blank lines before
    // the next section. A missing section is appended at the end with CRLF line ends, and a last
    // line without a line end gets one first. A rewritten line takes the form key=value with the
    // key as passed, so '  X = 1 ' becomes 'x=5'.
    const WriteCase cases[] = {
        {"existing key rewritten, the rest kept", "[A]\r\nx=1\r\ny=2\r\n[B]\r\nx=3\r\n", "A", "x", "9",
         "[A]\r\nx=9\r\ny=2\r\n[B]\r\nx=3\r\n"},
        {"key found ignoring case and blanks", "[a]\r\n  X = 1 \r\n", "A", "x", "5", "[a]\r\nx=5\r\n"},
        {"new key after the section's last line, blank line kept", "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n", "A", "z", "3",
         "[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n"},
        {"new key in a last section without line end", "[A]\r\nx=1", "A", "y", "2", "[A]\r\nx=1\r\ny=2\r\n"},
        {"key only in another section", "[B]\r\nx=1\r\n[A]\r\n", "A", "x", "2", "[B]\r\nx=1\r\n[A]\r\nx=2\r\n"},
        {"new section at the end", "[A]\r\nx=1\r\n", "SAVE", "type", "4", "[A]\r\nx=1\r\n[SAVE]\r\ntype=4\r\n"},
        {"empty file", "", "A", "x", "1", "[A]\r\nx=1\r\n"},
        {"other line ends and odd lines byte for byte", "; note \n[A]\nx=1\n junk \r\n", "A", "x", "2",
         "; note \n[A]\nx=2\n junk \r\n"},
        {"only the first of two keys", "[A]\r\nx=1\r\nx=2\r\n", "A", "x", "3", "[A]\r\nx=3\r\nx=2\r\n"},
        {"GBK value", "[DL_PIC]\r\ndownload=真\r\nfall=3\r\n", "DL_PIC", "download", "假",
         "[DL_PIC]\r\ndownload=假\r\nfall=3\r\n"},
        {"empty value", "[A]\r\nx=1\r\n", "A", "x", "", "[A]\r\nx=\r\n"},
    };
    TempFolder folder;
    const auto file = folder.path() / "options.ini";
    for (const auto& c : cases) {
        writeBytes(file, c.before);
        ProfileFile profile(file);
        ASSERT_TRUE(profile.writeString(c.section, c.key, c.value)) << c.name;
        EXPECT_EQ(readBytes(file), c.after) << c.name;
        // Reading back through the object that wrote must give the new value, not an older parse.
        EXPECT_EQ(profile.readString(c.section, c.key, "DEF"), c.value) << c.name;
    }
}

TEST(ProfileFileWrite, CreatesTheFileAndItsFolder) {
    TempFolder folder;
    const auto file = folder.path() / "options" / "options.ini";
    ProfileFile profile(file);
    ASSERT_TRUE(profile.writeString("DL_PIC", "download", "真"));
    EXPECT_EQ(readBytes(file), "[DL_PIC]\r\ndownload=真\r\n");
    EXPECT_EQ(std::filesystem::directory_iterator(file.parent_path())->path(), file) << "no temporary file left";
}

TEST(ProfileFileWrite, RefusesTextThatWouldAddLines) {
    TempFolder folder;
    const auto file = folder.path() / "options.ini";
    const std::string before = "[SAVE]\r\ntype=5\r\n";
    writeBytes(file, before);
    ProfileFile profile(file);
    // Each call would put a line break into the file or make the key read back differently. The
    // first value would add a [SAVE] header and a type line of its own, and an '=' in the key
    // would split at the wrong place on reading. All four return false and the file keeps its
    // bytes.
    EXPECT_FALSE(profile.writeString("DL_PIC", "mrbc", "x\r\n[SAVE]\r\ntype=4"));
    EXPECT_FALSE(profile.writeString("DL_PIC", "mr\nbc", "x"));
    EXPECT_FALSE(profile.writeString("DL\rPIC", "mrbc", "x"));
    EXPECT_FALSE(profile.writeString("DL_PIC", "a=b", "x"));
    EXPECT_EQ(readBytes(file), before);
}

TEST(ProfileFileWrite, UnwritablePlaceReportsFailure) {
    TempFolder folder;
    // A file where the options folder should be: neither the folder nor the file can be made.
    writeBytes(folder.path() / "options", "not a folder");
    ProfileFile profile(folder.path() / "options" / "options.ini");
    EXPECT_FALSE(profile.writeString("A", "x", "1"));
    EXPECT_EQ(readBytes(folder.path() / "options"), "not a folder");
}

// A command reads some fifty keys; the file is read again only when it changed.
TEST(ProfileFileCache, ManyReadsCostOneReadOfTheFileUntilItChanges) {
    TempFolder folder;
    const auto file = folder.path() / "options.ini";
    writeBytes(file, "[A]\r\nx=1\r\n");
    const ProfileFile reader(file);
    // 47 rounds of a hit and a miss must all be answered from the one parse.
    for (int i = 0; i < 47; ++i) {
        EXPECT_EQ(reader.readString("A", "x", ""), "1");
        EXPECT_EQ(reader.readString("B", "missing", "DEF"), "DEF");
    }
    EXPECT_EQ(reader.fileReads(), 1u);

    // a write through another object replaces the file: same size, new file
    ASSERT_TRUE(ProfileFile(file).writeString("A", "x", "2"));
    // A replacement of the same size is still noticed, so change detection does not rest on size
    // alone.
    EXPECT_EQ(reader.readString("A", "x", ""), "2");
    // an editor writing in place with a new size
    writeBytes(file, "[A]\r\nx=three\r\n");
    EXPECT_EQ(reader.readString("A", "x", ""), "three");
    std::filesystem::remove(file);
    EXPECT_EQ(reader.readString("A", "x", "gone"), "gone");
    // Four reads, one for each state of the file: the first, after the rewrite, after the in-place
    // edit, and after removal.
    EXPECT_EQ(reader.fileReads(), 4u);
}

struct ProblemCase {
    const char* name;
    std::string content;
    bool problem;
    std::string fallValue; // what [DL_PIC] fall still reads as (default "DEF")
};

// A file that cannot be read as settings says so; the keys it still yields are used, the others take defaults.
TEST(ProfileFileProblem, BinaryUtf16AndCutFilesAreNamedAndKeepTheirReadableKeys) {
    // UTF-16 and binary content yield no keys, even though the binary case holds [DL_PIC] text
    // after its header. A file cut mid-line keeps every complete line before the cut. Comment
    // lines and an empty file are no problem.
    const ProblemCase cases[] = {
        {"fresh style file", "[DL_PIC]\r\nfall=1\r\n\r\n[SAVE]\r\ntype=5\r\n", false, "1"},
        {"comments and blank lines", "; note\r\n# other\r\n\r\n[DL_PIC]\r\nfall=2", false, "2"},
        {"empty file", "", false, "DEF"},
        {"UTF-16 with its mark", "\xFF\xFE[\0D\0L\0_\0P\0I\0C\0]\0\r\0\n\0f\0a\0l\0l\0=\0001\0"s, true, "DEF"},
        {"binary",
         "\x7F"
         "ELF\x02\x01\0\0[DL_PIC]\nfall=1"s,
         true, "DEF"},
        {"cut inside a key name", "[DL_PIC]\r\nfall=3\r\nqc", true, "3"},
        {"cut inside a section line", "[DL_PIC]\r\nfall=3\r\n[SA", true, "3"},
    };
    TempFolder folder;
    const auto file = folder.path() / "options.ini";
    for (const ProblemCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(file, c.content);
        const ProfileFile profile(file);
        EXPECT_EQ(!profile.problem().empty(), c.problem) << profile.problem();
        EXPECT_EQ(profile.readString("DL_PIC", "fall", "DEF"), c.fallValue);
    }
}

TEST(ProfileFileProblem, PlacesThatAreNoFileAreNamedAndNeverWaitedFor) {
    TempFolder folder;
    EXPECT_EQ(ProfileFile(folder.path() / "none.ini").problem(), "") << "a missing file is no problem";
    EXPECT_NE(ProfileFile(folder.path()).problem(), "") << "a folder";
    const auto fifo = folder.path() / "fifo.ini";
    // Opening a FIFO for reading would block until a writer appears, so this test can end only if
    // ProfileFile reports a problem without waiting for one.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const ProfileFile fromFifo(fifo);
    EXPECT_NE(fromFifo.problem(), "");
    EXPECT_EQ(fromFifo.readString("A", "x", "DEF"), "DEF");
}

} // namespace
} // namespace fenwright::app
