/*
 * Runs the built command-line program's collect --upload against the simulator, only when
 * FENWRIGHT_CLI_PATH is defined. `collect` writes an item list and a cookie file into the data
 * directory, runs the program with a three-minute timeout, and requires exit code 0. `rowsById`
 * reads the output CSV keyed by item id, and `uploads` and `header` read the server's request log.
 * Tests then compare the CSV descriptions, the pictures the simulator stored, the requests it
 * received and the program's log lines.
 */
#include "marketsim/catalogue.h"
#include "marketsim/image_bytes.h"
#include "marketsim/picture_space.h"
#include "package/csv_reader.h"
#include "support/sim_fixture.h"
#include "text/encoding.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>

#ifdef FENWRIGHT_CLI_PATH

// fenwright-cli collect --upload against the simulator: the descriptions point to the picture space, and the
// simulator's record shows how the uploads went.
namespace fenwright::media {
namespace {

namespace fs = std::filesystem;
using marketsim::Catalogue;
using marketsim::Item;

// Column indexes in the output CSV record for the PC description, the item id and the mobile
// description.
constexpr std::size_t kDescription = 20;
constexpr std::size_t kIdColumn = 36;
constexpr std::size_t kWirelessDesc = 47;

// A single cookie-file line: the session cookie for .sim.test and its subdomains, path /, with the
// secure field FALSE and expiry 0.
const char* const kLoginFile = "#HttpOnly_.sim.test\tTRUE\t/\tFALSE\t0\tcookie2\tsimsession7\n";

class UploadEndToEnd : public ::testing::Test {
protected:
    // Normal items of shop 1 whose mobile description shows the item's own pictures.
    std::vector<Item> items(std::size_t count) const {
        std::vector<Item> found;
        for (const Item& item : Catalogue(1).itemsOfShop(Catalogue::kShopOnePage)) {
            // Items are kept in catalogue order until count is reached.
            if (item.id % 4 != 3 && found.size() < count) {
                found.push_back(item);
            }
        }
        return found;
    }
    testsupport::ProcessResult collect(const std::vector<Item>& list, std::vector<std::string> extra) {
        std::string text;
        for (const Item& item : list) {
            // One list line per item: title, id, price and item address separated by "||", ending
            // in CRLF.
            text += item.title + "||" + std::to_string(item.id) +
                    "||1.00||http://x/item.htm?id=" + std::to_string(item.id) + "\r\n";
        }
        std::ofstream(sim.dataDir() / "list.txt", std::ios::binary) << text;
        std::ofstream(sim.dataDir() / "cookies.txt", std::ios::binary) << kLoginFile;
        std::vector<std::string> args = {"--data-dir",
                                         sim.dataDir().string(),
                                         "collect",
                                         "--out",
                                         (sim.dataDir() / "out" / "package.csv").string(),
                                         "--upload",
                                         "--folder-id",
                                         "1002",
                                         "--cookies",
                                         (sim.dataDir() / "cookies.txt").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        auto result = sim.run(FENWRIGHT_CLI_PATH, args,
                              testsupport::ProcessOptions().withTimeout(std::chrono::milliseconds(180000)));
        EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
        return result;
    }
    std::map<std::string, testing::CsvRecord> rowsById() const {
        std::map<std::string, testing::CsvRecord> rows;
        const auto text = testsupport::TempDir::readFile(sim.dataDir() / "out" / "package.csv");
        for (auto& record : testing::readCsv(text)) {
            // Only records whose id column exists and is all digits are kept, which skips the
            // header and any other rows.
            if (record.size() > kIdColumn && !record[kIdColumn].empty() &&
                record[kIdColumn].find_first_not_of("0123456789") == std::string::npos) {
                rows[record[kIdColumn]] = std::move(record);
            }
        }
        return rows;
    }
    std::vector<marketsim::RecordedRequest> uploads() const {
        std::vector<marketsim::RecordedRequest> found;
        for (auto& request : const_cast<testsupport::SimFixture&>(sim).server().requests()) {
            if (request.target.find("cmd=json_file_upload") != std::string::npos) {
                found.push_back(std::move(request));
            }
        }
        return found;
    }
    static std::string header(const marketsim::RecordedRequest& request, const std::string& name) {
        for (const std::string& line : request.headerLines) {
            if (line.rfind(name + ": ", 0) == 0) {
                return line.substr(name.size() + 2);
            }
        }
        return {};
    }
    std::string spaceAddress(const marketsim::StoredPicture& picture) {
        return sim.server().baseUrl("img.sim.test") + "/imgextra/space/" + picture.fileName;
    }
    marketsim::PictureSpace& space() { return sim.server().pictureSpace(); }
    static bool logHas(const testsupport::ProcessResult& result, const std::string& gbkLine) {
        // The expected line is converted with gbkToUtf8 before the output is searched for it.
        return result.out.find(text::gbkToUtf8(gbkLine)) != std::string::npos;
    }

    testsupport::SimFixture sim;
};

TEST_F(UploadEndToEnd, DescriptionsPointToThePictureSpaceAndUploadsAreRetriedSpacedAndNamedByWorker) {
    const std::vector<Item> list = items(2);
    // One answer without an address, so the upload count below has one extra request.
    space().omitAddressOfNext(1);
    const auto result = collect(list, {"--public"});
    const auto rows = rowsById();
    ASSERT_EQ(rows.size(), 2u) << result.out;
    const auto stored = space().pictures();
    for (const Item& item : list) {
        SCOPED_TRACE(item.id);
        const std::string id = std::to_string(item.id);
        const auto& row = rows.at(id);
        // Neither the local file addresses nor the original item picture addresses may remain in
        // the descriptions.
        EXPECT_EQ(row[kDescription].find("file:"), std::string::npos);
        EXPECT_EQ(row[kDescription].find("/imgextra/desc/"), std::string::npos) << row[kDescription];
        EXPECT_EQ(row[kWirelessDesc].find("/imgextra/m/"), std::string::npos) << row[kWirelessDesc];
        // each description picture is in the picture space, uploaded at its width, and the texts point to it
        const std::pair<std::string, const char*> pictures[] = {{"/imgextra/desc/" + id + "_1.jpg", "0"},
                                                                {"/imgextra/desc/" + id + "_2.jpg", "0"},
                                                                {"/imgextra/m/" + id + "_1.jpg", "620"}};
        // A stored picture matches when both its bytes and its compressMaxWidth agree. It counts
        // as found only if the matching description text contains its space address.
        for (const auto& [path, width] : pictures) {
            const std::string bytes = marketsim::jpegBytes(marketsim::colourOf(path));
            bool found = false;
            for (const marketsim::StoredPicture& picture : stored) {
                if (picture.bytes != bytes || picture.compressMaxWidth != width) {
                    continue;
                }
                // Width "620" marks a mobile picture, so it is looked up in the mobile
                // description.
                const std::string& text = std::string(width) == "620" ? row[kWirelessDesc] : row[kDescription];
                found = found || text.find(spaceAddress(picture)) != std::string::npos;
                EXPECT_EQ(picture.folderId, "1002");
                EXPECT_EQ(picture.isPublic, "true");
                EXPECT_EQ(picture.watermark, "false");
            }
            EXPECT_TRUE(found) << path;
        }
    }
    // the worker that logged an item's uploads sent them with its own CDN Referer
    const auto sent = uploads();
    for (const auto& request : sent) {
        const std::string referer = header(request, "Referer");
        EXPECT_TRUE(referer.starts_with("http://img01.sim.test:") || referer.starts_with("http://img02.sim.test:"))
            << referer;
    }
    for (const Item& item : list) {
        const std::string id = std::to_string(item.id);
        const std::string mobile = marketsim::jpegBytes(marketsim::colourOf("/imgextra/m/" + id + "_1.jpg"));
        for (const auto& request : sent) {
            if (request.body.find(mobile) == std::string::npos) {
                continue;
            }
            const char worker = header(request, "Referer")[std::string("http://img0").size()];
            const std::size_t itemNumber = item.id == list[0].id ? 1 : 2;
            // The log line that reports the mobile picture upload names the same worker whose
            // Referer carried that picture's bytes.
            EXPECT_TRUE(logHas(result, std::string(" 线程：") + worker + "  上传第" + std::to_string(itemNumber) +
                                           "/2 个宝贝1/2 张手机描述图片到图片空间成功 "))
                << worker << result.out;
        }
    }
    // the login from the cookie file (no Secure flag in it) went only over https: item pages and pictures over plain
    // http carried none of it
    std::size_t plain = 0;
    // Requests over plain http must carry no session cookie. https requests to the picture host
    // must carry it.
    for (const auto& request : sim.server().requests()) {
        if (!request.tls) {
            ++plain;
            EXPECT_EQ(header(request, "Cookie").find("simsession7"), std::string::npos)
                << request.host << request.target;
        } else if (request.host == "picture.sim.test") {
            EXPECT_NE(header(request, "Cookie").find("cookie2=simsession7"), std::string::npos) << request.target;
        }
    }
    // At least one plain-http request happened, so the check above was not passed trivially.
    EXPECT_GT(plain, 0u);
    // five description pictures an item (three PC images, one of them shown twice but uploaded once, two mobile
    // images; the size chart's background is in a table the job removes), and the one answer without address made
    // once more
    EXPECT_EQ(sent.size(), 2 * 5 + 1u);
    // the spacing, on the simulator's own clock: never less than 450 ms between two uploads of one worker
    for (const char* referer : {"http://img01.", "http://img02."}) {
        std::vector<std::chrono::steady_clock::time_point> arrivals;
        for (const auto& request : sent) {
            if (header(request, "Referer").starts_with(referer)) {
                arrivals.push_back(request.receivedAt);
            }
        }
        for (std::size_t i = 1; i < arrivals.size(); ++i) {
            EXPECT_GE(arrivals[i] - arrivals[i - 1], std::chrono::milliseconds(450)) << referer << i;
        }
    }
}

TEST_F(UploadEndToEnd, AProtectedPictureIsDeletedAndLeavesTheDescriptionWhenAskedTo) {
    const Item item = items(1).at(0);
    const std::string id = std::to_string(item.id);
    // The bytes of the item's second PC description picture are marked protected in the simulator.
    const std::string guarded = marketsim::jpegBytes(marketsim::colourOf("/imgextra/desc/" + id + "_2.jpg"));
    space().protectContent(guarded);
    // --delete-protected makes the job delete a picture found to be protected.
    const auto result = collect({item}, {"--delete-protected"});
    const auto rows = rowsById();
    ASSERT_EQ(rows.count(id), 1u) << result.out;
    const auto& row = rows.at(id);
    const auto stored = space().pictures();
    // No stored picture may still hold the protected bytes, and the simulator recorded at least
    // one deletion.
    for (const marketsim::StoredPicture& picture : stored) {
        EXPECT_NE(picture.bytes, guarded);
    }
    ASSERT_FALSE(space().deletedIds().empty());
    // The original address is gone from the description, while the other pictures still point to
    // the picture space.
    EXPECT_EQ(row[kDescription].find("/imgextra/desc/" + id + "_2.jpg"), std::string::npos);
    EXPECT_NE(row[kDescription].find("/imgextra/space/"), std::string::npos);
    // The worker that handled the item is read from its start line in the log, defaulting to 1, so
    // that the check below names the right worker.
    const std::string w = logHas(result, "线程：2  开始获取 第：1/1") ? "2" : "1";
    EXPECT_TRUE(logHas(result, " 线程：" + w + "  检测第1/1 个宝贝2/3 张描述图片有保护已置空 ")) << result.out;
    // the publish service gave its item id once for the whole run
    std::size_t publishPages = 0;
    // Counts fetches of the publish page across the whole run: exactly one.
    for (const auto& request : sim.server().requests()) {
        publishPages += request.target == "/auction/publish/publish.htm" ? 1 : 0;
    }
    EXPECT_EQ(publishPages, 1u);
}

} // namespace
} // namespace fenwright::media

#endif
