/*
 * Drives fenwright-cli collect through the MediaEndToEnd fixture while the simulator serves image
 * answers that are not pictures, titles full of markup and escapes, and descriptions pointing at
 * local files or carrying scripts. It then checks what lands in the package row and its image
 * folder. A small XML checker, tested by its own case, judges the mobile description column.
 * MediaGuard adds retitle, which fetches the item page and serves it back with a new title, and
 * tbiFiles, which lists the .tbi stems. Looping cases clear the output, canned answers and faults
 * first, so no case leaks into the next.
 */
#include "marketsim/faults.h"
#include "marketsim/image_bytes.h"
#include "marketsim/pages_sku_text.h"
#include "marketsim/roles.h"
#include "media/folder_names.h"
#include "media/image_download.h"
#include "media_cli_fixture.h"
#include "support/http_probe.h"
#include "text/encoding.h"
#include "text/gbk_text.h"

#include <gtest/gtest.h>
#include <set>

#ifdef FENWRIGHT_CLI_PATH

// fenwright-cli collect against an image host and descriptions that misbehave: what reaches the package and its
// image folder.
namespace fenwright::media {
namespace {

namespace fs = std::filesystem;
using marketsim::Item;

// A picture is recognised by its leading signature bytes for JPEG, PNG or GIF, whatever its
// extension.
bool isPictureFile(const std::string& bytes) {
    return bytes.starts_with("\xFF\xD8") || bytes.starts_with("\x89PNG") || bytes.starts_with("GIF8");
}

// Whether the text is well-formed XML: tags nest and close, attribute values are quoted, and "&" only begins an
// entity. Enough for the mobile description's few elements; GBK bytes never pass for "<" or "&".
bool isWellFormedXml(std::string_view text) {
    // Stack of element names still open; a closing tag must match its top.
    std::vector<std::string> open;
    const auto isNameByte = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; };
    // Counts elements opened at top level. A text with two sibling roots fails at the end.
    std::size_t roots = 0;
    for (std::size_t at = 0; at < text.size();) {
        // The entity is the text between "&" and the next ";". It must be one of the five named
        // entities, or "#" followed by at least one character. A bare "&" with no ";" gives an
        // empty entity and fails.
        if (text[at] == '&') {
            const std::size_t end = text.find(';', at);
            const std::string_view entity = text.substr(at + 1, end == std::string_view::npos ? 0 : end - at - 1);
            const bool named =
                entity == "amp" || entity == "lt" || entity == "gt" || entity == "quot" || entity == "apos";
            if (!named && !(entity.size() > 1 && entity[0] == '#')) {
                return false;
            }
            at = end + 1;
        } else if (text[at] == '<') {
            const std::size_t end = text.find('>', at);
            if (end == std::string_view::npos) {
                return false;
            }
            std::string_view tag = text.substr(at + 1, end - at - 1);
            const bool closing = tag.starts_with("/");
            const bool empty = tag.ends_with("/");
            // The leading "/" of a closing tag and the trailing "/" of an empty element are
            // removed, so "</img>" becomes img (closing) and "<br/>" becomes br (empty).
            tag = tag.substr(closing ? 1 : 0, tag.size() - (closing ? 1 : 0) - (empty ? 1 : 0));
            std::size_t nameEnd = 0;
            while (nameEnd < tag.size() && isNameByte(tag[nameEnd])) {
                ++nameEnd;
            }
            const std::string name(tag.substr(0, nameEnd));
            const std::string_view attributes = tag.substr(nameEnd);
            // A tag is rejected if it has no name, has "<" or "&" among its attributes, or is a
            // closing tag that carries attributes or doesn't match the innermost open element. For
            // example, "<img></wapDesc>" fails on wapDesc ≠ img.
            if (name.empty() || attributes.find_first_of("<&") != std::string_view::npos ||
                (closing && (!attributes.empty() || open.empty() || open.back() != name))) {
                return false;
            }
            if (closing) {
                open.pop_back();
            } else if (!empty) {
                // Empty elements are never pushed or counted as roots.
                roots += open.empty() ? 1 : 0;
                open.push_back(name);
            }
            at = end + 1;
        } else if (text[at] == '>' && open.empty()) {
            return false;
        } else {
            ++at;
        }
    }
    // The text passes only if everything closed and exactly one root was seen.
    return open.empty() && roots == 1;
}

// The samples cover an escaped ampersand, which passes; a bare one, a tag nested inside a path,
// and an unclosed img, which all fail.
TEST(WellFormedXml, TheTestsOwnChecker) {
    EXPECT_TRUE(isWellFormedXml("<wapDesc><img>/a/b.jpg</img><txt>a &amp; b</txt></wapDesc>"));
    EXPECT_FALSE(isWellFormedXml("<wapDesc><img>/a/茶&杯/b.jpg</img></wapDesc>"));
    EXPECT_FALSE(isWellFormedXml("<wapDesc><img>/a/<b>/b.jpg</img></wapDesc>"));
    EXPECT_FALSE(isWellFormedXml("<wapDesc><img></wapDesc>"));
}

class MediaGuard : public MediaEndToEnd {
protected:
    // Serves the item's page with another title (GBK).
    void retitle(const Item& item, const std::string& title) {
        // Canned answers are cleared first so the template is the simulator's own page and not an
        // earlier retitle.
        sim.server().clearCanned();
        const auto page =
            testsupport::probe(sim.roleUrl("item") + "/item.htm?id=" + std::to_string(item.id) + "&enc=gbk&title=plain",
                               testsupport::ProbeOptions().withResolve(sim.server().resolveEntries()));
        ASSERT_EQ(page.status, 200);
        marketsim::CannedResponse canned;
        canned.headers = {{"Content-Type", "text/html"}};
        canned.body = text::replaceAll(page.body, "<title>" + item.title + "-淘宝网</title>",
                                       "<title>" + title + "-淘宝网</title>");
        ASSERT_TRUE(canned.body != page.body) << "the page holds no title to replace";
        sim.server().setCanned(marketsim::hostOfRole("item"), "/item.htm", canned);
    }
    // The .tbi names in the image folder.
    std::set<std::string> tbiFiles() const {
        std::set<std::string> names;
        // A missing image folder yields an empty set rather than an error.
        if (fs::exists(imageFolder())) {
            for (const auto& entry : fs::directory_iterator(imageFolder())) {
                if (entry.path().extension() == ".tbi") {
                    names.insert(entry.path().stem().string());
                }
            }
        }
        return names;
    }
};

TEST_F(MediaGuard, AnswersThatAreNoPicturesNeverBecomeTbiFiles) {
    const Item item = normalItemWithImages(4);
    const std::string id = std::to_string(item.id);
    const auto colours = marketsim::pictureValues(item);
    ASSERT_FALSE(colours.empty());
    // The path of the first property value's picture, named by the vid after the colon of pid:vid.
    const std::string firstColour =
        "/imgextra/prop/" + id + "_" + colours[0].pidVid.substr(colours[0].pidVid.find(':') + 1) + ".jpg";
    // Three answers that are not pictures: the blank GIF bytes, an HTML page, and an empty body.
    marketsim::CannedResponse blank = textAnswer(std::string(blankGif()));
    marketsim::CannedResponse page = textAnswer("<html><head><title>x</title></head><body>404 moved</body></html>");
    marketsim::CannedResponse nothing = textAnswer("");
    struct Case {
        const char* name;
        bool htmlFault; // the whole image host answers its error page
        std::vector<std::pair<std::string, marketsim::CannedResponse>> scripted;
        std::size_t mainKept;
        std::size_t propertiesKept;
    };
    // With the host's HTML fault nothing survives. In the scripted case, main images 1 and 2 fail,
    // leaving two of four, and the first colour fails, leaving all but one property picture.
    const Case cases[] = {
        {"imageCdn:html", true, {}, 0, 0},
        {"a blank, a page and nothing",
         false,
         {{item.images[1], blank}, {item.images[2], page}, {firstColour, nothing}},
         2,
         colours.size() - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(sim.dataDir() / "out");
        sim.server().clearCanned();
        sim.server().clearFaults();
        if (c.htmlFault) {
            sim.server().setFault("imageCdn", marketsim::FaultKind::Html);
        }
        for (const auto& [path, answer] : c.scripted) {
            sim.server().setCanned(marketsim::hostOfRole("imageCdn"), path, answer);
        }
        const auto result = collect({item});
        const auto entries = pictureEntries(rowOf(rows(), item)[kPicture]);
        std::set<std::string> listed;
        std::size_t main = 0;
        // Kind 1 entries must carry positions 0, 1, … in order; every other entry counts as a
        // property picture.
        for (const PictureEntry& entry : entries) {
            listed.insert(entry.name);
            if (entry.kind == "1") {
                EXPECT_EQ(entry.rest, std::to_string(main++) + ":") << "positions run on without gaps";
            }
        }
        EXPECT_EQ(main, c.mainKept);
        EXPECT_EQ(entries.size() - main, c.propertiesKept);
        // Set equality works both ways: no listed name lacks a file, and no stray file lacks a
        // listing.
        EXPECT_EQ(tbiFiles(), listed) << "every listed picture is a file, and every file is listed";
        for (const std::string& name : tbiFiles()) {
            EXPECT_TRUE(isPictureFile(tbiBytes(name))) << name;
        }
        // Each kind of lost picture is logged once for the item, however many of that kind failed.
        for (const char* kind : {" 个宝贝 宝贝主图未取到：", " 个宝贝 销售属性图片未取到："}) {
            EXPECT_EQ(occurrences(result.out, text::gbkToUtf8(kind)), 1u) << text::gbkToUtf8(kind) << result.out;
        }
        // The first lost main image names its cause, which differs between the HTML fault and the
        // blank GIF.
        EXPECT_TRUE(logHas(result, " 个宝贝 宝贝主图未取到：" + std::string(c.htmlFault ? "不是图片" : "空白占位图") +
                                       "：img.sim.test"))
            << result.out;
    }
}

TEST_F(MediaGuard, AMobileDescriptionStaysWellFormedWhateverTheTitle) {
    const Item item = normalItemWithImages(3);
    struct Case {
        std::string title;
        std::string folder;
    };
    // Markup characters, quotes, "#" and ampersands never reach the folder name.
    const Case cases[] = {
        {"茶&杯 <b>\"好\"'1'#2", "茶杯b好12"},
        {"A&amp;B&lt;&gt;", "AB"}, // the page's entities stand for the characters
        {"\x81/杯子", "杯子"},     // a lead byte without its second half: the slash stands alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(text::gbkToUtf8(c.folder));
        fs::remove_all(sim.dataDir() / "out");
        retitle(item, c.title);
        const auto result = collect({item});
        const auto all = rows();
        const auto& row = rowOf(all, item);
        // The item's folder under the image folder, in GBK, with a trailing slash.
        const std::string local = imageFolderGbk() + "/" + c.folder + "/";
        EXPECT_TRUE(fs::is_directory(nativePath(local)));
        EXPECT_NE(row[kWirelessDesc].find("<img>" + local), std::string::npos) << row[kWirelessDesc];
        EXPECT_TRUE(isWellFormedXml(row[kWirelessDesc])) << row[kWirelessDesc];
        // The PC description refers to the same folder through its file address, and no remote
        // image address remains.
        EXPECT_NE(row[kDescription].find(fileAddressOf(local)), std::string::npos) << row[kDescription];
        EXPECT_EQ(row[kDescription].find("http://img.sim.test"), std::string::npos) << row[kDescription];
    }
}

TEST_F(MediaGuard, ForeignLocalAddressesAndActiveContentLeaveThePackage) {
    const Item item = normalItemWithImages(3);
    const std::string img = imageBase();
    // The description mixes a local-file image, an image with onerror, a script, an iframe, a
    // javascript link, an object, an embed and a style url pointing at a local file.
    scriptPcDescription("<p><img src=\"file:///etc/passwd\"><img src=\"" + img +
                        "/imgextra/x.jpg\" onerror=\"alert(1)\"></p><script>alert(1)</script>" +
                        "<iframe src=\"http://evil.sim.test/\"></iframe><a href=\"javascript:alert(2)\">j</a>" +
                        "<object data=\"x.swf\"></object><embed src=\"x.swf\"><p style=\"background:url(file:///x)\">");
    // Only the third page is a remote image; the other two name local paths.
    scriptMobilePages(
        {"<img>file:///etc/passwd</img>", "<img>/etc/hostname</img>", "<img>" + img + "/imgextra/m.jpg</img>"});
    collect({item});
    const auto all = rows();
    const auto& row = rowOf(all, item);
    const std::string folder = folderNameOf(item.title);
    // Expected result: the local-file img loses its src, onerror is dropped, the script, iframe,
    // object and embed vanish, the link keeps only its text, and the style url is emptied. Only
    // x.jpg is downloaded.
    EXPECT_EQ(row[kDescription], "<p><img><img src=\"" +
                                     fileAddressOf(localPath(folder, imageHost() + "/imgextra/x.jpg", "jpg")) +
                                     "\"></p><a>j</a><p style=\"background:url()\">");
    // The mobile column keeps only the downloaded remote image.
    EXPECT_EQ(row[kWirelessDesc],
              "<wapDesc><img>" + localPath(folder, imageHost() + "/imgextra/m.jpg", "jpg") + "</img></wapDesc>");
}

TEST_F(MediaGuard, TheImageFolderHoldsOnlyWhatThePackageRefersTo) {
    std::vector<Item> items;
    for (const Item& item : m_catalogue.itemsOfShop(marketsim::Catalogue::kShopOnePage)) {
        items.push_back(item);
    }
    ASSERT_GE(items.size(), 4u);
    // Four items are collected so several item folders and .tbi sets are checked together.
    items.resize(4);
    // a picture that fails, and one inside the size chart that the end of the job removes
    scriptPcDescription("<p><img src=\"" + imageBase() + "/gone/a.jpg\"><img src=\"" + imageBase() +
                        "/imgextra/b.jpg\"></p><table background=\"" + imageBase() +
                        "/imgextra/chart.gif\"><tr><td><img src=\"" + imageBase() +
                        "/imgextra/c.png\"></td></tr></table>");
    collect(items);
    std::string package;
    for (const auto& row : rows()) {
        package += row[kDescription] + "\n" + row[kWirelessDesc] + "\n" + row[kPicture] + "\n";
    }
    std::size_t files = 0;
    // Every regular file must be referred to. A .tbi file is found by "stem:" in the picture
    // column. Any other file is found by its file address in the PC description or by
    // "<img>path</img>" in the mobile one.
    for (const auto& entry : fs::recursive_directory_iterator(imageFolder())) {
        if (!entry.is_regular_file()) {
            continue;
        }
        ++files;
        // The path is converted to GBK because the package text it is searched in is GBK.
        const std::string path = text::utf8ToGbk(entry.path().string());
        const bool referred = entry.path().extension() == ".tbi"
                                  ? package.find(entry.path().stem().string() + ":") != std::string::npos
                                  : package.find(fileAddressOf(path)) != std::string::npos ||
                                        package.find("<img>" + path + "</img>") != std::string::npos;
        EXPECT_TRUE(referred) << entry.path();
    }
    // More than four files must exist, so the check above ran over real files and not an empty
    // folder.
    EXPECT_GT(files, 4u);
}

} // namespace
} // namespace fenwright::media

#endif
