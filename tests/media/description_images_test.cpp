/*
 * Drives storeDescriptionImages over the fixture's PC and mobile description texts against the
 * simulator's image host. Each test checks which addresses were requested, which files landed
 * under the store's folder, and what the rewritten markup points to. The fixture points the web
 * layer at the simulator when it is built and resets it when it is destroyed. run clears the
 * recorded requests and the log first, so asked and log reflect only the latest pass. captured
 * gives the host, port and path form, and the tests put a scheme in front of it.
 */
#include "marketsim/image_bytes.h"
#include "marketsim/roles.h"
#include "media/description_images.h"
#include "media/folder_names.h"
#include "support/sim_fixture.h"
#include "support/temp_dir.h"
#include "text/encoding.h"
#include "web/fetch.h"
#include "web/net_config.h"

#include <algorithm>
#include <gtest/gtest.h>

// The description passes of one item against the simulator's image host: what is fetched, kept and pointed to.
namespace fenwright::media {
namespace {

namespace fs = std::filesystem;

// Members are built in declaration order before the constructor body runs, so sim already exists
// when the constructor points the network at it. Each test starts with empty description, mobile
// and log strings.
class DescriptionImages : public ::testing::Test {
protected:
    DescriptionImages() {
        // Hands the simulator's CA file and resolve entries to the web layer, so simulator host
        // names reach the local server; the destructor puts back an empty configuration.
        web::setNetConfig({sim.server().caFile().string(), sim.server().resolveEntries()});
        // the pictures are named by a page, as in a job: this thread reads one from the simulator first, so the
        // addresses it names are judged against a page on this machine
        web::HttpRequestEx page;
        page.url = sim.roleUrl("item") + "/";
        // A zero status marks a failed fetch; EXPECT is non-fatal, so the test still runs and only
        // records it.
        EXPECT_TRUE(web::fetchPageExResult(page).status != 0);
    }
    ~DescriptionImages() override { web::setNetConfig({}); }

    // "img.sim.test:PORT" + path: an address as the passes capture it
    std::string captured(const std::string& path) {
        // For example, "/imgextra/a.jpg" gives the image CDN host, a colon, the server port and
        // then the path, with no scheme.
        return marketsim::hostOfRole("imageCdn") + ":" + std::to_string(sim.server().port()) + path;
    }
    // The pass rewrites description and mobile in place, as the later checks on those members
    // show; rules default to a value-initialised set.
    MediaFailures run(DescriptionImageStore& store, const DescriptionImageRules& rules = {}) {
        // Clearing first makes asked count only this pass's requests, and makes log hold only this
        // pass's lines.
        sim.server().clearRequests();
        log.clear();
        // The progress is built from three 1s, a sink that appends each line plus a newline to
        // log, and a defaulted last member.
        const ImageProgress progress{1, 1, 1, [this](std::string_view line) { log += std::string(line) + "\n"; }, {}};
        return storeDescriptionImages({description, mobile}, rules, store, progress);
    }
    // How often the image host was asked for a path.
    std::size_t asked(const std::string& path) {
        std::size_t count = 0;
        for (const auto& request : sim.server().requests()) {
            // Compares the whole request target, so a target with a query string does not count as
            // the same path.
            count += request.target == path ? 1 : 0;
        }
        return count;
    }
    std::vector<std::string> filesIn(const fs::path& folder) const {
        std::vector<std::string> names;
        // Walks subfolders too, since the files go into the store's item folder below the root.
        // Only regular files count, and sorting keeps results independent of directory order.
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (entry.is_regular_file()) {
                names.push_back(entry.path().filename().string());
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    testsupport::SimFixture sim;
    testsupport::TempDir folder{"description-images"};
    std::string description;
    std::string mobile;
    std::string log;
};

// The PC text names a three times, once with an upper-case tag and scheme, and the mobile text
// names it once more. A single request and two files overall show that repeats are matched across
// letter case and across both texts.
TEST_F(DescriptionImages, AnAddressIsFetchedAndKeptOncePerItem) {
    const std::string a = captured("/imgextra/a.jpg");
    const std::string b = captured("/imgextra/b.png");
    // a twice in the PC description (once in another letter case), a again in the mobile one, b as a background
    description = "<IMG src=\"http://" + a + "\"><img src=\"http://" + a + "\" x><IMG src=\"HTTP://" + a +
                  "\"><td background=\"http://" + b + "\">";
    mobile = "<wapDesc><img>http://" + a + "</img></wapDesc>";
    // The root is handed to the store in GBK together with a one-character title.
    LocalImageStore store(text::utf8ToGbk(folder.path().string()), "杯");
    EXPECT_TRUE(run(store).empty()) << log;
    EXPECT_EQ(asked("/imgextra/a.jpg"), 1u);
    EXPECT_EQ(asked("/imgextra/b.png"), 1u);
    // The PC markup gets the file address of the stored path, while the mobile markup gets the
    // bare path.
    const std::string fileA = store.itemFolder() + "/" + descriptionImageName(a, "\xFF\xD8");
    EXPECT_EQ(description, "<IMG src=\"" + fileAddressOf(fileA) + "\"><img src=\"" + fileAddressOf(fileA) +
                               "\" x><IMG src=\"" + fileAddressOf(fileA) + "\"><td background=\"" +
                               fileAddressOf(store.itemFolder() + "/" + descriptionImageName(b, "\x89PNG")) + "\">");
    EXPECT_EQ(mobile, "<wapDesc><img>" + fileA + "</img></wapDesc>");
    EXPECT_EQ(filesIn(folder.path()).size(), 2u);
    EXPECT_EQ(log.find(" 个宝贝 描述图片 2/"), std::string::npos) << "one picture counted once: " << log;
}

// Runs the same markup with the table-removal flag off and then on. With it on, pictures inside
// any table, whether a table background or an img in a cell, are neither fetched nor stored, and
// their remote addresses stay.
TEST_F(DescriptionImages, PicturesOfTablesTheJobRemovesAreLeftAlone) {
    const std::string kept = captured("/imgextra/kept.jpg");
    const std::string chart = captured("/imgextra/chart.gif");
    const std::string promo = captured("/imgextra/promo.jpg");
    const std::string html = "<p><img src=\"http://" + kept + "\"></p><table background=\"http://" + chart +
                             "\"><tr><td>尺码表</td></tr></table><TABLE><tr><td><IMG src=\"http://" + promo +
                             "\"></td></tr></TABLE>";
    for (const bool removed : {false, true}) {
        SCOPED_TRACE(removed);
        // A fresh folder for each round, so files from the first round do not raise the second
        // round's count.
        testsupport::TempDir images("description-tables");
        description = html;
        mobile.clear();
        LocalImageStore store(text::utf8ToGbk(images.path().string()), "表");
        EXPECT_TRUE(run(store, {FailureMode::DownloadAgain, removed}).empty());
        EXPECT_EQ(asked("/imgextra/chart.gif"), removed ? 0u : 1u);
        EXPECT_EQ(asked("/imgextra/promo.jpg"), removed ? 0u : 1u);
        // Three files with removal off; only the file for kept with it on.
        EXPECT_EQ(filesIn(images.path()).size(), removed ? 1u : 3u);
        // The picture outside any table is stored in both rounds, so its remote address never
        // survives.
        EXPECT_EQ(description.find("http://" + kept), std::string::npos) << "the picture outside is kept";
        EXPECT_EQ(description.find("http://" + chart) != std::string::npos, removed) << description;
    }
}

// Keep mode with a non-image page, a good image and a blank placeholder in the mobile text. Two
// failures come back in order, PC before mobile, each carrying its part, cause text and host.
TEST_F(DescriptionImages, WhatCouldNotBeKeptIsReportedAndLoggedOnce) {
    const std::string good = captured("/imgextra/good.jpg");
    const std::string page = captured("/page/p.jpg");
    const std::string blank = captured("/blank/b.gif");
    description = "<IMG src=\"http://" + page + "\"><IMG src=\"http://" + good + "\">";
    mobile = "<wapDesc><img>http://" + blank + "</img></wapDesc>";
    LocalImageStore store(text::utf8ToGbk(folder.path().string()), "好");
    const MediaFailures failures = run(store, {FailureMode::Keep, false});
    ASSERT_EQ(failures.size(), 2u) << log;
    EXPECT_EQ(failures[0].part, MediaPart::DescriptionImage);
    EXPECT_EQ(failures[0].cause, "不是图片");
    EXPECT_EQ(failures[0].host, marketsim::hostOfRole("imageCdn"));
    EXPECT_EQ(failures[1].part, MediaPart::MobileDescriptionImage);
    EXPECT_EQ(failures[1].cause, "空白占位图");
    // The single not-fetched line carries the thread and item numbers from the progress and the
    // first failure's cause and host.
    EXPECT_NE(log.find(" 线程：1 第：1 个宝贝 描述图片未取到：不是图片：img.sim.test\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("未取到"), log.rfind("未取到")) << "one line per item: " << log;

    // a folder that cannot be created keeps the remote addresses, and says so
    const fs::path notAFolder = folder.writeFile("file", "x");
    description = "<IMG src=\"http://" + good + "\">";
    mobile.clear();
    // A regular file stands where the root should be, so the item folder below it cannot be
    // created.
    LocalImageStore blocked(text::utf8ToGbk(notAFolder.string()), "好");
    const MediaFailures unkept = run(blocked);
    ASSERT_EQ(unkept.size(), 1u) << log;
    EXPECT_EQ(unkept[0].cause, "文件夹无法创建");
    // The remote address is left exactly as it was.
    EXPECT_EQ(description, "<IMG src=\"http://" + good + "\">");
    // The log names the cause, then the GBK root joined with the title.
    EXPECT_NE(log.find("描述图片未取到：文件夹无法创建：" + text::utf8ToGbk(notAFolder.string()) + "/好"),
              std::string::npos)
        << text::gbkToUtf8(log);
}

} // namespace
} // namespace fenwright::media
