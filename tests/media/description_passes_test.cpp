/*
 * Checks the text and byte rules of the media layer with no server involved. These cover subtitle
 * and mobile-page extraction, address normalising, image typing by leading bytes, rejection of bad
 * downloads, stripping of active content, folder names from titles, and the finishing pass over
 * output rows. Most tests feed a case table to one function and compare exact results, so each
 * table also records the edge cases the code accepts. The FinishRows fixture gathers the lines
 * finishRows emits and returns the rewritten texts.
 */
#include "media/description_text.h"
#include "media/finish_rows.h"
#include "media/folder_names.h"
#include "media/hidden_link.h"
#include "media/image_download.h"
#include "media/image_type.h"

#include <gtest/gtest.h>
#include <vector>

// The text rules of descriptions and images, without the network.
namespace fenwright::media {
namespace {

// Builds a string from int values so that zero and high bytes can be written without escape
// pitfalls; each value is cast to char.
std::string bytes(std::initializer_list<int> values) {
    std::string text;
    for (const int value : values) {
        text += static_cast<char>(value);
    }
    return text;
}

TEST(DescriptionText, SubtitleMobileListAndAddresses) {
    // With true the first paragraph is taken; with false the one with class tb-subtitle is taken.
    // Entities are decoded, and surrounding tabs and spaces are trimmed.
    EXPECT_EQ(subtitleOf("<p>\t 好&amp;物&quot;\t</p><p>x</p>", true), "好&物\"");
    EXPECT_EQ(subtitleOf("<p>no</p><p class=\"tb-subtitle\"> &ldquo;新&rdquo;&middot;&deg; </p>", false), "“新”·°");
    // Pages are joined in order inside one wapDesc wrapper, and a backslash-escaped quote stays
    // exactly as it appears in the JSON. An empty list gives an empty wrapper.
    EXPECT_EQ(wrapMobileDescription(mobilePageList("{\"pages\":[\"<img>//a/1.jpg</img>\",\"<txt>a\\\"b</txt>\"]}")),
              "<wapDesc><img>//a/1.jpg</img><txt>a\\\"b</txt></wapDesc>");
    EXPECT_EQ(wrapMobileDescription(mobilePageList("{\"pages\":[]}")), "<wapDesc></wapDesc>");
    // Only an img that has a size attribute loses it and gets http: before its protocol-relative
    // address; the img without one is left untouched.
    EXPECT_EQ(withoutImageSizes("<img size=750x1000>//a/1.jpg</img><img>//b</img>"),
              "<img>http://a/1.jpg</img><img>//b</img>");
    // Protocol-relative and https addresses become http, a trailing _.webp is cut off, and a
    // backslash is dropped.
    EXPECT_EQ(normaliseDescriptionAddresses("<img src=\"//a/b.jpg_.webp\"><img src=\"https://c\\d.png\">"),
              "<img src=\"http://a/b.jpg\"><img src=\"http://cd.png\">");
    EXPECT_EQ(normaliseMobileAddresses("<img>//a</img><img>https://b</img>"), "<img>http://a</img><img>http://b</img>");
}

// When no signature matches, the result is the hex of up to the first five bytes followed by .JPG.
// For example, "ab" gives 6162.JPG, "<!DOCTYPE html>" gives five bytes' worth, and empty input
// gives just .JPG.
TEST(ImageChecks, TypeBySignatureAndFallback) {
    struct Case {
        std::string data;
        const char* type;
    };
    const Case cases[] = {
        {bytes({0xFF, 0xD8, 0xFF}), "jpg"},
        {bytes({0, 0, 2, 0, 0, 1}), "tga"},
        {"GIF87a", "gif"},
        {bytes({0x89, 'P', 'N', 'G'}), "png"},
        {"BM", "bmp"},
        {"\n<html>", "pcx"},
        {"MM", "tiff"},
        {bytes({0, 0, 1, 0, 1, 0, 0x20, 0x20}), "ico"},
        {bytes({0, 0, 2, 0, 1, 0, 0x20, 0x20}), "cur"},
        {bytes({0, 0, 2, 0, 0, 0, 0x20, 0x20}), "tga"}, // the tga rule comes first
        {"FORM", "iff"},
        {"RIFF\x10\0\0\0WEBP", "ani"},
        {"<!DOCTYPE html>", "3C21444F43.JPG"},
        {"ab", "6162.JPG"},
        {"", ".JPG"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(imageTypeOf(c.data), c.type) << c.data;
    }
}

// For every case, pictureFault returns an empty cause exactly when isFailedDownload is false, so
// the two must agree.
TEST(ImageChecks, FailedDownloads) {
    const std::string blank(blankGif());
    // The placeholder is exactly 49 bytes, and appending one byte makes the data pass, so only
    // that exact content is refused.
    ASSERT_EQ(blank.size(), 49u);
    struct Case {
        const char* name;
        std::string data;
        bool failed;
    };
    // A 404 marker counts only before the first zero byte, and a JPEG start is accepted even when
    // the following bytes are a long comment. Markup, JSON, unknown binary, a TIFF, a non-WebP
    // RIFF and text starting with BM are all refused. Data of exactly kMaxImageBytes bytes passes,
    // while kMaxImageBytes plus two fails.
    const Case cases[] = {
        {"empty", "", true},
        {"the blank GIF", blank, true},
        {"a 50-byte GIF", blank + ";", false},
        {"404 before the first zero byte", "HTTP 404\0" + std::string("x"), true},
        {"404 after the first zero byte", bytes({0xFF, 0xD8, 0}) + "404", false},
        {"an HTML page", "<!DOCTYPE html><html><body>moved</body></html>", true},
        {"a JSON error", "{\"error\":\"denied\"}", true},
        {"an HTML page after a line break", "\n<html></html>", true},
        {"a JPEG whose first kilobyte is a comment",
         bytes({0xFF, 0xD8, 0xFF, 0xFE, 0xFF, 0xFF}) + std::string(2000, 'x'), false},
        {"binary of no known type", bytes({0x12, 0x34, 0x00, 0x56}), true},
        {"a TIFF", "MM" + bytes({0, 0x2A, 0, 0, 0, 8}), true},
        {"a WebP", "RIFF" + bytes({0x10, 0, 0, 0}) + "WEBPVP8 ", false},
        {"a RIFF that is no WebP", "RIFF" + bytes({0x10, 0, 0, 0}) + "ACONanih", true},
        {"a BMP", "BM" + bytes({0x3A, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0, 0x28}) + std::string(13, '\0'), false},
        {"a text beginning with BM", "BMW 3er Felgen, gebraucht, sehr gut", true},
        {"a PNG", bytes({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}), false},
        {"a GIF87a", "GIF87a" + bytes({1, 0, 1, 0}), false},
        {"too large", bytes({0xFF, 0xD8}) + std::string(kMaxImageBytes, '\0'), true},
        {"exactly the bound", bytes({0xFF, 0xD8}) + std::string(kMaxImageBytes - 2, '\0'), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isFailedDownload(c.data), c.failed) << c.name;
        EXPECT_EQ(pictureFault(c.data).empty(), !c.failed) << c.name;
    }
    EXPECT_EQ(pictureFault(""), "内容为空");
    EXPECT_EQ(pictureFault(blank), "空白占位图");
    EXPECT_EQ(pictureFault("<!DOCTYPE html>"), "不是图片");
    for (const auto& [address, host] : {std::pair{"img.test:81/a//b.jpg", "img.test"},
                                        {"//img.test/a.jpg", "img.test"},
                                        {"http://img.test?x", "img.test"},
                                        {"img.test/x://y", "img.test"}}) {
        // The scheme or leading slashes, the port, the path and the query are all dropped; a ://
        // after the first slash belongs to the path.
        EXPECT_EQ(hostOfAddress(address), host) << address;
    }
    // For this address and these leading bytes, the name comes out 20 bytes long.
    EXPECT_EQ(descriptionImageName("a.b/c.jpg", "GIF89a").size(), 20u);
    EXPECT_EQ(imageAddressOf("a/b?x=1&amp;y=2"), "http://a/b?x=1&y=2");
}

// Script, iframe, object and embed elements are removed whole, and an unclosed script removes
// everything after it. Attributes starting with on go, even when joined to the tag by a slash.
// src, href and background values with a non-web scheme or a local path go too, while words that
// only look alike stay. A file url inside a style is emptied rather than removed, and data-src is
// not treated as src.
TEST(ActiveContent, ScriptsEventsAndForeignAddressesLeaveTheDescription) {
    struct Case {
        const char* name;
        std::string html;
        std::string kept;
    };
    const Case cases[] = {
        {"a web picture", "<img src=\"http://a/b.jpg\" align=\"absmiddle\">",
         "<img src=\"http://a/b.jpg\" align=\"absmiddle\">"},
        {"a file picture", "<p><img src=\"file:///etc/passwd\"></p>", "<p><img></p>"},
        {"a local path in single quotes", "<img alt='x' src='/etc/passwd'>", "<img alt='x'>"},
        {"a bare javascript link", "<a href=javascript:alert(1)>x</a>", "<a>x</a>"},
        {"an upper-case scheme after blanks", "<A HREF=\" JavaScript:x()\">x</A>", "<A>x</A>"},
        {"a data background", "<table background=\"data:image/gif;base64,R0lG\"><tr></tr></table>",
         "<table><tr></tr></table>"},
        {"a script", "<p>a</p><script type=\"text/javascript\">alert(\"<p>\")</script><p>b</p>", "<p>a</p><p>b</p>"},
        {"an unclosed script", "<p>a</p><SCRIPT src=\"http://x/y.js\">", "<p>a</p>"},
        {"an iframe", "<iframe src=\"http://x/\" width=1></iframe>c", "c"},
        {"an object and an embed", "<object data=\"x.swf\"><param name=a></object><embed src=\"x.swf\">d", "d"},
        {"event attributes", "<img src=\"http://a/1.jpg\" onerror=\"alert(1)\" ONLOAD='x' onclick=y>",
         "<img src=\"http://a/1.jpg\">"},
        {"an event after a slash", "<img/onerror=alert(1) src=\"http://a/1.jpg\">", "<img src=\"http://a/1.jpg\">"},
        {"a style url", "<p style=\"background:url(file:///c:/x.png)\">e</p>", "<p style=\"background:url()\">e</p>"},
        {"a web style url", "<p style=\"background:url(http://a/x.png)\">e</p>",
         "<p style=\"background:url(http://a/x.png)\">e</p>"},
        {"words that only look like it", "<p>onion=3; script data:</p><p title=\"src\">f</p>",
         "<p>onion=3; script data:</p><p title=\"src\">f</p>"},
        {"a data-src attribute", "<img data-src=\"http://a/1.jpg\">", "<img data-src=\"http://a/1.jpg\">"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(withoutActiveContent(c.html), c.kept) << c.name;
    }
    // Normalising also drops a src that is not a web address. In mobile text it drops whole img
    // items with file, absolute or drive paths, sized or not.
    EXPECT_EQ(normaliseDescriptionAddresses("<img src=\"//a/1.jpg\"><img src=\"file:///etc/passwd\">"),
              "<img src=\"http://a/1.jpg\"><img>");
    EXPECT_EQ(normaliseMobileAddresses("<wapDesc><img>//a/1.jpg</img><img>file:///etc/passwd</img><img>/etc/x</img>"
                                       "<img size=1x1>C:\\x.jpg</img><txt>t</txt></wapDesc>"),
              "<wapDesc><img>http://a/1.jpg</img><txt>t</txt></wapDesc>");
}

// folderNameOf keeps a title to one path component. It removes separators, reserved punctuation,
// control bytes, and characters that XML text or an address cannot carry bare. A result of nothing
// or only dots becomes the default name. The length is capped at kMaxFolderNameBytes.
TEST(FolderNames, TitlesBecomeOneHarmlessComponent) {
    std::string longTitle;
    for (int i = 0; i < 300; ++i) {
        longTitle += "很";
    }
    struct Case {
        std::string title;
        std::string folder;
    };
    // A lead byte followed by a valid trail byte is kept as one character, even when the trail
    // byte has a backslash's value. A lead byte with an invalid follower, or at the end of the
    // text, is dropped, and the byte after it is judged on its own. When the cap would split a
    // two-byte character, as with the leading "a", the whole character goes and the result stops
    // one byte short of the cap.
    const Case cases[] = {
        {"../../x", "x"},
        {"a/b\\c.d%e f:g\th*i?j\"k>l<m|n", "abcdefghijklmn"},
        {"a\x01\x1F\x7F"
         "b",
         "ab"},
        {longTitle, longTitle.substr(0, kMaxFolderNameBytes)},
        {"a" + longTitle, "a" + longTitle.substr(0, kMaxFolderNameBytes - 2)}, // never half a character
        {"\x81\x5C"
         "x",
         "\x81\x5C"
         "x"}, // the second byte of this character is a backslash byte,
        // a lead byte whose next byte cannot follow it is no character: the slash is judged on its own
        {"\x81/x", "x"},
        {"\xB2\xE8/\xB1\xAD", "\xB2\xE8\xB1\xAD"},
        {"a\x81", "a"},
        // what XML text or an address cannot carry bare
        {"茶&杯<a>\"'#1", "茶杯a1"},
        {"./..", "宝贝"},
        {"", "宝贝"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(folderNameOf(c.title), c.folder) << c.title.substr(0, 20);
    }
    // Spaces and non-ASCII bytes are percent-encoded; the UTF-8 bytes of 好 become %E5%A5%BD.
    EXPECT_EQ(fileAddressOf("/tmp/a b/好.jpg"), "file:///tmp/a%20b/%E5%A5%BD.jpg");
}

class FinishRows : public ::testing::Test {
protected:
    // Takes the texts by value and returns the rewritten copy, so tests can pass literals. Each
    // emitted line lands in log followed by a newline.
    std::vector<std::string> run(std::vector<std::string> texts, CompletionKind kind, FinishOptions options) {
        log.clear();
        finishRows(texts, kind, options, [this](std::string_view line) { log += std::string(line) + "\n"; });
        return texts;
    }
    std::string log;
};

// With both options on and a normal completion, anchors are unwrapped to their text, the table is
// removed with its content, and the hidden source link is completed into a visible white-text link
// to item 7. The log announces and then closes each step in order.
TEST_F(FinishRows, TablesLinksAndHiddenLinksByCompletion) {
    const std::string q = "\"";
    const std::string hidden = hiddenSourceLink("https://item.sim.test", "7");
    const std::string description = "<p><a href=" + q + "http://s/" + q + ">s</a></p><TABLE border=1><tr><td>promo" +
                                    "</td></tr></table><abbr>x</abbr>" + hidden;
    FinishOptions options;
    options.removeTables = true;
    options.hiddenLinkOn = true;
    const std::string completed = "</p><a href=" + q + "https://item.sim.test/item.htm?id=7" + q + "><span style=" + q +
                                  "color:#ffffff;" + q + ">https://item.sim.test/item.htm?id=7</span></a>";
    EXPECT_EQ(run({description}, CompletionKind::Normal, options)[0], "<p>s</p>x</abbr>" + completed);
    EXPECT_EQ(log, "  根据设置，正在进行去除促销表格处理……\n  促销表格处理完毕\n  根据设置，正在进行描述超链接处理……\n"
                   "  描述超链接处理完毕\n");
    // a stopped job keeps its tables and completes the hidden links all the same
    EXPECT_EQ(run({description}, CompletionKind::Stopped, options)[0],
              "<p>s</p><TABLE border=1><tr><td>promo</td></tr></table>x</abbr>" + completed);
    EXPECT_EQ(run({"<A HREF=x>y</A>"}, CompletionKind::Stopped, options)[0], "<A HREF=x>y</A>")
        << "a stopped job looks for the lower-case word";
    // Under a normal completion the upper-case anchor is unwrapped too, so letter case is treated
    // differently by the two completion kinds.
    EXPECT_EQ(run({"<A HREF=x>y</A>"}, CompletionKind::Normal, options)[0], "y");
}

// Replace mode swaps each double-quoted href value for the replacement exactly as given. Dollar
// and backslash sequences are not treated as regex groups, an embedded quote and a two-byte
// character are inserted as they are, and a single-quoted href is left alone.
TEST_F(FinishRows, ReplacementLinkIsInsertedLiterally) {
    const std::string q = "\"";
    FinishOptions options;
    options.hyperlinkMode = HyperlinkMode::Replace;
    for (const std::string link : {"http://x/$1", "http://x/$&$$\\1", "http://x/a\"b", "http://x/\x81\x5C"}) {
        options.replacementLink = link;
        EXPECT_EQ(run({"<a href=" + q + "http://a" + q + ">a</a><a href='b'>"}, CompletionKind::Normal, options)[0],
                  "<a href=" + q + link + q + ">a</a><a href='b'>")
            << link;
    }
}

// Table removal works within one text. An opening tag in one row and a closing tag in another
// leave both rows as they are. A 10 MiB text ending in an unclosed tag keeps all (10 << 20) + 7
// bytes, the seven being "<table>".
TEST_F(FinishRows, MarkupThatNeverClosesStaysInItsText) {
    FinishOptions options;
    options.removeTables = true;
    std::vector<std::string> texts = {"<TABLE>open", ",9,", "</TABLE>next", std::string(10 << 20, 'x') + "<table>"};
    const auto result = run(texts, CompletionKind::Normal, options);
    EXPECT_EQ(result[0], "<TABLE>open");
    EXPECT_EQ(result[1], ",9,");
    EXPECT_EQ(result[2], "</TABLE>next");
    EXPECT_EQ(result[3].size(), (10u << 20) + 7);
}

} // namespace
} // namespace fenwright::media
