/*
 * Runs fenwright-cli collect against the simulator through the MediaEndToEnd fixture and checks
 * the row it writes: the PC and mobile description columns, the subtitle, and the picture column,
 * whose entries name .tbi files in the image folder. Each test scripts or breaks simulator
 * answers, calls collect, reads rows() and picks the item's row with rowOf. It then compares the
 * columns and stored files with the bytes the simulator serves, and the GBK log lines with the
 * process output. Tests that loop over cases change settings with setOptions and clear the image
 * folder between runs, so a file left by one case can't satisfy a later check. The whole file
 * builds only when FENWRIGHT_CLI_PATH is defined.
 */
#include "app/settings_io.h"
#include "marketsim/catalogue.h"
#include "marketsim/image_bytes.h"
#include "marketsim/pages_description_text.h"
#include "marketsim/pages_sku_text.h"
#include "marketsim/roles.h"
#include "media/folder_names.h"
#include "media_cli_fixture.h"
#include "package/csv_reader.h"
#include "support/http_probe.h"
#include "support/sim_fixture.h"
#include "text/encoding.h"
#include "text/gbk_text.h"
#include "web/digest.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>

#ifdef FENWRIGHT_CLI_PATH

// fenwright-cli collect against the simulator: the description columns, the picture column and the files of the
// image folder, compared with what the simulator serves.
namespace fenwright::media {
namespace {

namespace fs = std::filesystem;
using marketsim::Catalogue;
using marketsim::Item;

TEST_F(MediaEndToEnd, DefaultDescriptionsImagesAndPicturesOfANormalItem) {
    const Item item = normalItemWithImages(4);
    const auto result = collect({item});
    const auto all = rows();
    const auto& row = rowOf(all, item);
    const std::string id = std::to_string(item.id);
    const std::string folder = folderNameOf(item.title);
    // The host and path prefix shared by the item's description images; the suffixes _1.jpg,
    // _2.jpg, _3.png and _bg.gif are added below.
    const std::string desc = imageHost() + "/imgextra/desc/" + id;
    // Kept in a variable because the expected description refers to this file twice, once in the
    // first paragraph and again at the end.
    const std::string first = fileAddressOf(localPath(folder, desc + "_1.jpg", "jpg"));
    // the same address twice: one file, both images point to it; the tables and the link went in finishRows
    EXPECT_EQ(row[kDescription], "<p><img src=\"" + first + "\" align=\"absmiddle\"><img src=\"" +
                                     fileAddressOf(localPath(folder, desc + "_2.jpg", "jpg")) +
                                     "\"></p>\n<p style=\"color:#333\">" + item.title +
                                     " 实拍细节</p>\n<p><IMG class=\"x\" src=\"" +
                                     fileAddressOf(localPath(folder, desc + "_3.png", "png")) +
                                     "\" /></p>\n<p>更多新品 进店看看</p>\n\n\n<p><img src=\"" + first + "\"></p>");
    // the size chart's background is inside a table the end of the job removes: it is never fetched nor stored
    EXPECT_FALSE(fs::exists(nativePath(localPath(folder, desc + "_bg.gif", "gif"))));
    // Each stored description image is checked by its first three bytes. The jpg files must match
    // the simulator's JPEG for that path, and the png file must carry the PNG signature.
    for (const auto& [name, type] : {std::pair{"_1.jpg", "jpg"}, {"_2.jpg", "jpg"}, {"_3.png", "png"}}) {
        const std::string path = "/imgextra/desc/" + id + name;
        const std::string bytes = bytesOf(localPath(folder, imageHost() + path, type));
        EXPECT_EQ(bytes.substr(0, 3), std::string(type) == "jpg"
                                          ? marketsim::jpegBytes(marketsim::colourOf(path)).substr(0, 3)
                                      : std::string(type) == "png" ? "\x89PN"
                                                                   : "GIF")
            << path;
    }
    // The first image is also compared whole, byte for byte, because both references in the
    // description lead to this one file.
    EXPECT_EQ(bytesOf(localPath(folder, desc + "_1.jpg", "jpg")),
              marketsim::jpegBytes(marketsim::colourOf("/imgextra/desc/" + id + "_1.jpg")));
    const std::string mobile = imageHost() + "/imgextra/m/" + id;
    // The simulator's mobile description depends on the item id modulo 4. For a remainder of 3 the
    // column holds one generated image and a fixed text. Otherwise it holds the two mobile page
    // images and the title. For example, id 7 takes the first branch and id 8 the second.
    EXPECT_EQ(row[kWirelessDesc],
              item.id % 4 == 3
                  ? "<wapDesc><img>" + localPath(folder, imageHost() + "/imgextra/g/" + id + "_1.jpg", "jpg") +
                        "</img><txt>手机详情</txt></wapDesc>"
                  : "<wapDesc><img>" + localPath(folder, mobile + "_1.jpg", "jpg") + "</img><img>" +
                        localPath(folder, mobile + "_2.png", "png") + "</img><txt>" + item.title + "</txt></wapDesc>");
    // The subtitle depends only on whether the id is even.
    EXPECT_EQ(row[kSubtitle], item.id % 2 == 0 ? "品质&服务 “七天无理由”" : "新品上市·包邮");

    const auto entries = pictureEntries(row[kPicture]);
    const auto colours = marketsim::pictureValues(item);
    // The main images come first, followed by one entry per sales-property value. With 4 main
    // images and 3 colours there are 7 entries.
    ASSERT_EQ(entries.size(), item.images.size() + colours.size()) << row[kPicture];
    for (std::size_t i = 0; i < item.images.size(); ++i) {
        // A main image entry is kind 1, then its position, then an empty tail, so the third entry
        // reads "1:2:".
        EXPECT_EQ(entries[i].kind + ":" + entries[i].rest, "1:" + std::to_string(i) + ":");
        EXPECT_EQ(tbiBytes(entries[i].name), marketsim::jpegBytes(marketsim::colourOf(item.images[i])));
    }
    for (std::size_t c = 0; c < colours.size(); ++c) {
        const PictureEntry& entry = entries[item.images.size() + c];
        // A property entry is kind 2 with "0:pid:vid". Its stored bytes come from the prop image
        // named by the part of pid:vid after the colon.
        EXPECT_EQ(entry.kind + ":" + entry.rest, "2:0:" + colours[c].pidVid);
        EXPECT_EQ(tbiBytes(entry.name), marketsim::jpegBytes(marketsim::colourOf(
                                            "/imgextra/prop/" + id + "_" +
                                            colours[c].pidVid.substr(colours[c].pidVid.find(':') + 1) + ".jpg")));
    }
    // The item may be handled by worker 2 or 1. The number is read from the output so the expected
    // lines match either run.
    const std::string w =
        result.out.find(text::gbkToUtf8("线程：2  开始获取 第：1/1")) != std::string::npos ? "2" : "1";
    // These cover the description fetch, the first and last of three description image downloads,
    // the 4th of 4 main images, the sales-property pictures, and the table and link passes.
    for (const std::string& line : std::vector<std::string>{
             "线程：" + w + "  开始获取 第：1/1  个宝贝   描述信息！",
             "线程：" + w + "  成功获取 第：1/1  个宝贝   描述信息！",
             " 线程：" + w + "  正在下载第:1/1 个宝贝 描述图片 1/3",
             " 线程：" + w + "  正在下载第:1/1 个宝贝 描述图片 3/3",
             " 线程：" + w + "  开始下载 第：1/1  个宝贝   宝贝主图数据！",
             " 线程：" + w + "  正在下载 第：4/4  张 宝贝主图数据... ",
             " 线程：" + w + "  下载完毕 第：1/1  个宝贝   宝贝主图数据！",
             " 线程：" + w + "  开始下载 第：1/1  个宝贝   销售属性图片数据！",
             " 线程：" + w + "  下载完毕 第：1/1  个宝贝   销售属性图片数据！",
             std::string("  根据设置，正在进行去除促销表格处理……"), std::string("  促销表格处理完毕"),
             std::string("  根据设置，正在进行描述超链接处理……"), std::string("  描述超链接处理完毕")}) {
        // logHas takes the GBK line; the failure message shows it in UTF-8 together with the whole
        // output.
        EXPECT_TRUE(logHas(result, line)) << text::gbkToUtf8(line) << "\n" << result.out;
    }
}

TEST_F(MediaEndToEnd, FailedImagesInEachFailureMode) {
    const Item item = normalItemWithImages(3);
    // Protocol-relative ("//host:port"), so these addresses have no scheme in the scripted
    // description.
    const std::string img = imageBase();
    // a blank GIF, a 404 page, an HTML page, a cut transfer, an endless body, and one good picture
    scriptPcDescription("<p><img src=\"" + img + "/blank/a.jpg\"><img src=\"" + img + "/gone/b.jpg\"><img src=\"" +
                        img + "/page/c.jpg\"><img src=\"" + img + "/cut/d.jpg\"><img src=\"" + img +
                        "/endless/e.jpg\"><img src=\"" + img + "/imgextra/ok.jpg\"></p>");
    const std::string folder = folderNameOf(item.title);
    const std::string good = fileAddressOf(localPath(folder, imageHost() + "/imgextra/ok.jpg", "jpg"));
    // fall is the setting under test, and description is the expected column.
    struct Case {
        const char* fall;
        std::string description;
        const char* logWord; // in the line of each failed image; empty: none
    };
    // With fall 1 a failed image keeps its remote address, written with an http scheme, so the
    // expected text for that case is built from h.
    const std::string h = "http://" + imageHost();
    // Five images fail and only the sixth is stored. Fall 1 leaves the failed addresses and logs
    // no per-image line. Fall 2 and fall 3 both empty the src, and their logs differ only in the
    // word placed before the index.
    const Case cases[] = {
        {"1",
         "<p><img src=\"" + h + "/blank/a.jpg\"><img src=\"" + h + "/gone/b.jpg\"><img src=\"" + h +
             "/page/c.jpg\"><img src=\"" + h + "/cut/d.jpg\"><img src=\"" + h + "/endless/e.jpg\"><img src=\"" + good +
             "\"></p>",
         ""},
        {"2", "<p><img src=\"\"><img src=\"\"><img src=\"\"><img src=\"\"><img src=\"\"><img src=\"" + good + "\"></p>",
         "已经删除 "},
        {"3", "<p><img src=\"\"><img src=\"\"><img src=\"\"><img src=\"\"><img src=\"\"><img src=\"" + good + "\"></p>",
         "正在重新下载 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("fall=") + c.fall);
        setOptions({{"fall", c.fall}});
        // Each case starts with an empty image folder, so the file count below sees only this
        // run's files.
        fs::remove_all(imageFolder());
        const auto result = collect({item});
        EXPECT_EQ(rowOf(rows(), item)[kDescription], c.description);
        // The failed images are numbered 1 to 5 of 6 in the log. These lines are expected only
        // when the case has a log word.
        for (int i = 1; i <= 5; ++i) {
            const std::string line =
                "  第:1/1 个宝贝 描述图片 字节集为0 " + std::string(c.logWord) + std::to_string(i) + "/6";
            EXPECT_EQ(logHas(result, line), std::string(c.logWord).size() > 0) << text::gbkToUtf8(line);
        }
        // The sixth picture is the good one, so it is never logged as failed.
        EXPECT_FALSE(logHas(result, "  第:1/1 个宝贝 描述图片 字节集为0 " + std::string(c.logWord) + "6/6"));
        // the first picture lost names its cause, once for the item
        EXPECT_EQ(occurrences(result.out, text::gbkToUtf8("描述图片未取到：")), 1u) << result.out;
        // Only the first failure's cause, the blank placeholder from the image host, is logged for
        // the item.
        EXPECT_TRUE(logHas(result, " 第：1 个宝贝 描述图片未取到：空白占位图：img.sim.test")) << result.out;
        // only the good picture reached the item's folder
        std::vector<std::string> files;
        for (const auto& entry : fs::directory_iterator(nativePath(imageFolderGbk() + "/" + folder))) {
            files.push_back(entry.path().filename().string());
        }
        // The count is one good description picture plus the mobile images: one when id % 4 == 3,
        // otherwise two, matching the split in the first test.
        EXPECT_EQ(files.size(), 1u + (item.id % 4 == 3 ? 1u : 2u)) << "the good picture and the mobile ones";
    }
}

// A failed transfer costs only its own text or picture, and the log says once what failed, why and where.
TEST_F(MediaEndToEnd, AFailedTransferCostsOnlyItsPartAndLogsItsCause) {
    // Two faults are set up: the mobile page list answers 500 and the second main image answers
    // 503.
    const Item item = normalItemWithImages(3);
    marketsim::CannedResponse busy = textAnswer("busy");
    busy.status = 500;
    sim.server().setCanned(marketsim::hostOfRole("mobileDetail"), "/cache/mdesc/5.0", busy);
    busy.status = 503;
    sim.server().setCanned(marketsim::hostOfRole("imageCdn"), item.images.at(1), busy);
    const auto result = collect({item});
    const auto row = rowOf(rows(), item);
    // the generating service stands in for the lost page list
    EXPECT_NE(row[kWirelessDesc].find("<txt>手机详情</txt>"), std::string::npos) << row[kWirelessDesc];
    EXPECT_NE(row[kDescription].find("<img"), std::string::npos) << "the PC description came through";
    const auto entries = pictureEntries(row[kPicture]);
    // Two of the three main images survive. Entries 0 and 1 hold images 0 and 2 (i * 2), and their
    // positions close the gap left by image 1.
    ASSERT_EQ(entries.size(), 2 + marketsim::pictureValues(item).size()) << row[kPicture];
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(entries[i].kind + ":" + entries[i].rest, "1:" + std::to_string(i) + ":");
        EXPECT_EQ(tbiBytes(entries[i].name), marketsim::jpegBytes(marketsim::colourOf(item.images[i * 2])));
    }
    // Each cause appears exactly once, with its status code and host.
    for (const std::string& line : {std::string(" 个宝贝 手机描述未取到：服务器返回错误500：mdetail.sim.test"),
                                    std::string(" 个宝贝 宝贝主图未取到：服务器返回错误503：img.sim.test")}) {
        EXPECT_EQ(occurrences(result.out, text::gbkToUtf8(line)), 1u) << text::gbkToUtf8(line) << result.out;
    }
}

TEST_F(MediaEndToEnd, MobileBudgetExactlyReachedAndExceededByOneByte) {
    const Item item = normalItemWithImages(3);
    const std::string folder = folderNameOf(item.title);
    // Image a has 1310720 bytes, and b has either the same size or one byte more. 1310720 +
    // 1310720 = 2621440 bytes, exactly the 2560 KB named in the log line, so b fits. With 1310721
    // the sum crosses the budget by one byte.
    for (const std::size_t second : {std::size_t{1310720}, std::size_t{1310721}}) {
        SCOPED_TRACE(second);
        fs::remove_all(imageFolder());
        const std::string a = imageHost() + "/sized/1310720/a.jpg";
        const std::string b = imageHost() + "/sized/" + std::to_string(second) + "/b.jpg";
        const std::string c = imageHost() + "/imgextra/c.jpg";
        // Pages in order: image a, a text, image b, image c. The budget is counted over images in
        // this order.
        scriptMobilePages(
            {"<img>//" + a + "</img>", "<txt>x</txt>", "<img>//" + b + "</img>", "<img>//" + c + "</img>"});
        const auto result = collect({item});
        // Image a and the text are kept in both runs.
        const std::string kept = "<wapDesc><img>" + localPath(folder, a, "jpg") + "</img><txt>x</txt>";
        const bool within = second == 1310720;
        EXPECT_EQ(rowOf(rows(), item)[kWirelessDesc],
                  within ? kept + "<img>" + localPath(folder, b, "jpg") + "</img></wapDesc>" : kept + "</wapDesc>");
        EXPECT_EQ(fs::exists(nativePath(localPath(folder, b, "jpg"))), within);
        // c is never stored: after a and b the budget has no room left, and in the exceeded case
        // everything after b is emptied.
        EXPECT_FALSE(fs::exists(nativePath(localPath(folder, c, "jpg"))));
        // The log names image 2 of 3 only when that image crossed the budget.
        EXPECT_EQ(logHas(result, " 个宝贝2/3 张手机描述图片检测已超过2560KB，置空且将后续图片置空 "), !within);
        // a always arrives whole, with exactly its served size.
        EXPECT_EQ(bytesOf(localPath(folder, a, "jpg")).size(), 1310720u);
    }
}

TEST_F(MediaEndToEnd, SwappedMainImagesAndThe4XLayoutsOwnOrder) {
    const Item item = normalItemWithImages(5);
    for (const char* layout : {"5", "4"}) {
        SCOPED_TRACE(layout);
        collect({item}, {"--swap-images", "--layout", layout});
        const bool five = std::string(layout) == "5";
        const auto all = rows();
        const auto entries =
            pictureEntries(rowOf(all, item, five ? kIdColumn5 : kIdColumn4)[five ? kPicture : kPicture4]);
        ASSERT_GE(entries.size(), 5u);
        // With --swap-images the 5.X layout gives the first five main images the positions 2, 1,
        // 0, 3, 4. The 4.X layout writes kind 0 with positions running 0 to 4 in order.
        const char* positions[] = {"2:", "1:", "0:", "3:", "4:"};
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(entries[i].kind + ":" + entries[i].rest,
                      five ? std::string("1:") + positions[i] : "0:" + std::to_string(i) + ":");
            // The byte check proves the entries still follow download order; only the positions
            // change.
            EXPECT_EQ(tbiBytes(entries[i].name), marketsim::jpegBytes(marketsim::colourOf(item.images[i])))
                << "listed in download order";
        }
        for (std::size_t i = 5; i < entries.size(); ++i) {
            // The property pictures that follow are kind 2 in 5.X and kind 1 in 4.X.
            EXPECT_EQ(entries[i].kind, five ? "2" : "1") << "a sales-property picture";
        }
    }
}

TEST_F(MediaEndToEnd, HiddenLinkSurvivesTheRemovePassAndReplaceInsertsTheLinkLiterally) {
    const Item item = normalItemWithImages(3);
    scriptPcDescription("<p><a href=\"http://shop.sim.test/a\">A</a><abbr title=\"t\">B</abbr></p>");
    // The item page address that --hidden-link appends, shown in white text.
    const std::string source =
        "https://item.sim.test:" + std::to_string(sim.server().port()) + "/item.htm?id=" + std::to_string(item.id);
    const std::string hidden =
        "</p><a href=\"" + source + "\"><span style=\"color:#ffffff;\">" + source + "</span></a>";
    struct Case {
        const char* qcl;
        const char* link;
        std::string description;
    };
    // qcl 2 strips the link markup, and the hidden link, added after that pass, survives. qcl 3
    // puts qcllr into the href as written: $1, $& and the backslash are not treated as replacement
    // patterns, and the quote is not escaped. qcl 1 leaves the description unchanged.
    const Case cases[] = {
        {"2", "", "<p>AB</abbr></p>" + hidden},
        {"3", "http://x.sim.test/$1$&\\q\"",
         "<p><a href=\"http://x.sim.test/$1$&\\q\"\">A</a><abbr title=\"t\">B</abbr></p>" + hidden},
        {"1", "", "<p><a href=\"http://shop.sim.test/a\">A</a><abbr title=\"t\">B</abbr></p>" + hidden},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qcl);
        setOptions({{"qcl", c.qcl}, {"qcllr", c.link}});
        const auto result = collect({item}, {"--hidden-link"});
        EXPECT_EQ(rowOf(rows(), item)[kDescription], c.description);
        // Only a qcl other than 1 runs the link pass and logs that it finished.
        EXPECT_EQ(logHas(result, "  描述超链接处理完毕"), std::string(c.qcl) != "1");
    }
}

TEST_F(MediaEndToEnd, TwoItemsOfOneTitleKeepTheirOwnFolders) {
    const Item item = normalItemWithImages(3);
    // The same item is collected twice, so both rows share one title.
    collect({item, item});
    const auto all = rows();
    ASSERT_EQ(all.size(), 2u);
    const std::string folder = folderNameOf(item.title);
    std::set<std::string> descriptions;
    std::set<std::string> names;
    for (const auto& row : all) {
        descriptions.insert(row[kDescription]);
        for (const auto& entry : pictureEntries(row[kPicture])) {
            names.insert(entry.name);
        }
    }
    ASSERT_EQ(descriptions.size(), 2u) << "each row points to its own folder";
    // The second item gets the folder with "-2" appended. Each folder exists, and exactly one
    // description refers to it.
    for (const std::string& suffix : {std::string(), std::string("-2")}) {
        const std::string file = fileAddressOf(imageFolderGbk() + "/" + folder + suffix + "/");
        EXPECT_EQ(std::count_if(descriptions.begin(), descriptions.end(),
                                [&](const std::string& d) { return d.find(file) != std::string::npos; }),
                  1)
            << suffix;
        EXPECT_TRUE(fs::is_directory(nativePath(imageFolderGbk() + "/" + folder + suffix)));
    }
    const std::size_t perItem = item.images.size() + marketsim::pictureValues(item).size();
    // The .tbi names are unique across both rows, which gives 2 × (main images + property values)
    // names.
    EXPECT_EQ(names.size(), 2 * perItem) << "no .tbi name repeats";
    std::size_t tbiFiles = 0;
    // Only the top level of the image folder is counted, because .tbi files sit there and not in
    // the item folders.
    for (const auto& entry : fs::directory_iterator(imageFolder())) {
        tbiFiles += entry.path().extension() == ".tbi" ? 1 : 0;
    }
    EXPECT_EQ(tbiFiles, 2 * perItem);
}

TEST_F(MediaEndToEnd, TitlesFromPagesNeverLeaveTheImageFolder) {
    const Item item = normalItemWithImages(3);
    // Fetches the item page once as GBK with a plain title, to serve as a template that only
    // changes the title.
    const auto page =
        testsupport::probe(sim.roleUrl("item") + "/item.htm?id=" + std::to_string(item.id) + "&enc=gbk&title=plain",
                           testsupport::ProbeOptions().withResolve(sim.server().resolveEntries()));
    ASSERT_EQ(page.status, 200);
    std::string longTitle;
    // Three hundred repetitions exceed kMaxFolderNameBytes, so the folder name is the title cut to
    // that many bytes.
    for (int i = 0; i < 300; ++i) {
        longTitle += "很";
    }
    struct Case {
        std::string title;
        std::string folder;
    };
    // In the first case the path steps are dropped and only x is left. In the third, slashes,
    // dots, backslash, tab, angle brackets, pipe, the control byte, colon, asterisk, question
    // mark, quote and percent are all removed, leaving abcde.
    const Case cases[] = {
        {"../../x", "x"},
        {longTitle, longTitle.substr(0, kMaxFolderNameBytes)},
        {"a/..\\b\t<c>|\x01:d*?\"e%", "abcde"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(text::gbkToUtf8(c.folder));
        fs::remove_all(sim.dataDir() / "out");
        marketsim::CannedResponse canned;
        canned.headers = {{"Content-Type", "text/html"}};
        canned.body = text::replaceAll(page.body, "<title>" + item.title + "-淘宝网</title>",
                                       "<title>" + c.title + "-淘宝网</title>");
        // This guards against a template whose title did not match, which would make the case test
        // nothing.
        ASSERT_NE(canned.body, page.body);
        sim.server().setCanned(marketsim::hostOfRole("item"), "/item.htm", canned);
        collect({item});
        EXPECT_TRUE(fs::is_directory(nativePath(imageFolderGbk() + "/" + c.folder)));
        // Every path under out must be package.csv or lie inside the package folder, whatever the
        // title held.
        for (const auto& entry : fs::recursive_directory_iterator(sim.dataDir() / "out")) {
            const fs::path relative = fs::relative(entry.path(), sim.dataDir() / "out");
            EXPECT_TRUE(relative == "package.csv" || relative.begin()->string() == "package") << relative;
        }
    }
}

} // namespace
} // namespace fenwright::media

#endif
