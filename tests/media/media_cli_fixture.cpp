/*
 * Implements helpers of the MediaEndToEnd fixture, compiled only when the command-line program's
 * path is defined. Options are written into a fresh settings text, and items are handed to the
 * program's collect command through a list file. The resulting CSV is then read back and searched
 * by item id. Other helpers can the simulator's description answers, pick catalogue items by image
 * count, and build the expected path of a stored picture from the image folder, a folder name and
 * the MD5 text of its captured address.
 */
#include "media_cli_fixture.h"

#include "app/settings_io.h"
#include "marketsim/pages_description_text.h"
#include "marketsim/pages_sku_text.h"
#include "marketsim/roles.h"
#include "media/folder_names.h"
#include "text/encoding.h"
#include "web/digest.h"

#include <fstream>
#include <regex>

#ifdef FENWRIGHT_CLI_PATH

namespace fenwright::media {

namespace fs = std::filesystem;
using marketsim::Catalogue;
using marketsim::Item;

// Each entry is 32 lowercase hex digits, a colon, one digit, a colon, text up to a bar, and then
// "|;". Text not in that shape is skipped silently rather than reported.
std::vector<PictureEntry> pictureEntries(const std::string& picture) {
    std::vector<PictureEntry> entries;
    const std::regex entry("([0-9a-f]{32}):([0-9]):([^|]*)\\|;");
    for (auto it = std::sregex_iterator(picture.begin(), picture.end(), entry); it != std::sregex_iterator(); ++it) {
        entries.push_back({(*it)[1], (*it)[2], (*it)[3]});
    }
    return entries;
}

// Each key must already start a line after a CRLF in the fresh settings, and that line is replaced
// up to the next CRLF by key=value. A missing key fails the assertion, which returns at once, so
// later keys are not applied.
void MediaEndToEnd::setOptions(const std::map<std::string, std::string>& values) {
    std::string settings = app::freshSettingsText();
    for (const auto& [key, value] : values) {
        const std::size_t at = settings.find("\r\n" + key + "=");
        ASSERT_NE(at, std::string::npos) << key;
        const std::size_t end = settings.find("\r\n", at + 2);
        settings.replace(at + 2, end - at - 2, key + "=" + value);
    }
    sim.writeSettings(settings);
}

// Writes one CRLF-ended line per item holding the title, the id, a fixed 1.00 and an item address,
// joined by "||". It then runs collect with a 120000 ms timeout and returns the result even when
// the exit code is not 0.
testsupport::ProcessResult MediaEndToEnd::collect(const std::vector<Item>& items, std::vector<std::string> extra) {
    std::string list;
    for (const Item& item : items) {
        list += item.title + "||" + std::to_string(item.id) +
                "||1.00||http://x/item.htm?id=" + std::to_string(item.id) + "\r\n";
    }
    const fs::path listFile = sim.dataDir() / "list.txt";
    // Binary mode keeps the CRLF line ends exactly as written.
    std::ofstream(listFile, std::ios::binary) << list;
    std::vector<std::string> args = {"--data-dir", sim.dataDir().string(), "collect", "--list", listFile.string(),
                                     "--out",      outPath().string()};
    args.insert(args.end(), extra.begin(), extra.end());
    auto result =
        sim.run(FENWRIGHT_CLI_PATH, args, testsupport::ProcessOptions().withTimeout(std::chrono::milliseconds(120000)));
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    return result;
}

std::string MediaEndToEnd::imageFolderGbk() const {
    return text::utf8ToGbk(imageFolder().string());
}

// Keeps a record only if its field at kIdColumn4, or failing that at kIdColumn5, is a non-empty
// run of digits; all other lines are dropped.
std::vector<testing::CsvRecord> MediaEndToEnd::rows() const {
    std::vector<testing::CsvRecord> records;
    for (auto& record : testing::readCsv(testsupport::TempDir::readFile(outPath()))) {
        if (record.size() > kIdColumn4 && !record[kIdColumn4].empty() &&
            record[kIdColumn4].find_first_not_of("0123456789") == std::string::npos) {
            records.push_back(std::move(record));
        } else if (record.size() > kIdColumn5 && !record[kIdColumn5].empty() &&
                   record[kIdColumn5].find_first_not_of("0123456789") == std::string::npos) {
            records.push_back(std::move(record));
        }
    }
    return records;
}

// Returns the first row whose id column equals the item's id. When none matches, it records a
// failure and returns a static placeholder, so the caller still receives a reference.
const testing::CsvRecord& MediaEndToEnd::rowOf(const std::vector<testing::CsvRecord>& all, const Item& item,
                                               std::size_t idColumn) const {
    for (const auto& row : all) {
        if (row.size() > idColumn && row[idColumn] == std::to_string(item.id)) {
            return row;
        }
    }
    ADD_FAILURE() << "no row for " << item.id;
    static const testing::CsvRecord none(51);
    return none;
}

std::string MediaEndToEnd::localPath(const std::string& folder, const std::string& captured, const std::string& type) {
    // Path layout: the GBK image folder, the folder name, the MD5 text of the captured address
    // with the true flag, and then the type as the extension.
    return imageFolderGbk() + "/" + folder + "/" + web::md5Text(captured, true) + "." + type;
}

std::string MediaEndToEnd::bytesOf(const std::string& gbkPath) {
    // Converts the GBK path to a native path before reading.
    return testsupport::TempDir::readFile(nativePath(gbkPath));
}

std::string MediaEndToEnd::tbiBytes(const std::string& name) const {
    return testsupport::TempDir::readFile(imageFolder() / (name + ".tbi"));
}

// Searches the one-page shop and then shops 7 to 12 for the first non-mall item with exactly count
// images and non-empty picture values. With no match it records a failure and returns a default
// Item.
Item MediaEndToEnd::normalItemWithImages(std::size_t count) const {
    for (int shop : {Catalogue::kShopOnePage, 7, 8, 9, 10, 11, 12}) {
        for (const Item& item : m_catalogue.itemsOfShop(shop)) {
            const marketsim::Shop* owner = m_catalogue.shop(shop);
            if (!owner->isMall && item.images.size() == count && !marketsim::pictureValues(item).empty()) {
                return item;
            }
        }
    }
    ADD_FAILURE() << "no item with " << count << " images";
    return {};
}

void MediaEndToEnd::scriptPcDescription(const std::string& html) {
    // Cans the answer for that path on the mobile detail host, so the program's requests there
    // receive this description.
    sim.server().setCanned(marketsim::hostOfRole("mobileDetail"), "/cache/wdesc/5.0",
                           textAnswer(marketsim::normalDescriptionAnswer(html)));
}

void MediaEndToEnd::scriptMobilePages(const std::vector<std::string>& pages) {
    sim.server().setCanned(marketsim::hostOfRole("mobileDetail"), "/cache/mdesc/5.0",
                           textAnswer(marketsim::mobilePagesAnswer(pages)));
}

marketsim::CannedResponse MediaEndToEnd::textAnswer(std::string body) {
    marketsim::CannedResponse response;
    response.headers = {{"Content-Type", "text/plain"}};
    response.body = std::move(body);
    return response;
}

std::size_t MediaEndToEnd::occurrences(const std::string& text, const std::string& piece) {
    std::size_t count = 0;
    // Resumes after each match, so matches do not overlap; for example "aaaa" with "aa" counts 2.
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) {
        ++count;
    }
    return count;
}

bool MediaEndToEnd::logHas(const testsupport::ProcessResult& result, const std::string& gbkLine) {
    // The GBK line is converted to UTF-8 before the process output is searched.
    return result.out.find(text::gbkToUtf8(gbkLine)) != std::string::npos;
}

} // namespace fenwright::media

#endif
