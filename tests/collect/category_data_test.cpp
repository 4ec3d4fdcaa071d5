/*
 * Drives CategoryDataSource::obtain against the simulator's servers, along with the cache that
 * keeps one "<cid>.txt" per category under the data folder's options folder and the text checks
 * that decide what may be kept. The fixture points the network configuration at the simulator
 * while it lives and reads the hosts from the simulator's options file. Each obtain first clears
 * the recorded requests, so askedPaths lists only that call's paths. Cases compare the sources
 * asked, in order, the returned data (the GBK form of the served UTF-8 document) and the cache
 * file, which holds the UTF-8 document.
 */
#include "app/hosts.h"
#include "app/profile_file.h"
#include "collect/category_cache.h"
#include "collect/category_data.h"
#include "collect/category_sources.h"
#include "marketsim/category_archive_token.h"
#include "marketsim/category_document.h"
#include "marketsim/http_message.h"
#include "marketsim/pages_item_text.h"
#include "marketsim/roles.h"
#include "marketsim/showcase.h"
#include "marketsim/zip_writer.h"
#include "support/sim_fixture.h"
#include "support/temp_dir.h"
#include "text/encoding.h"
#include "web/net_config.h"

#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <thread>

// The category property data from the cache file and its three sources, against the simulator.
namespace fenwright::collect {
namespace {

// Paths of the sources in the order a full fallback asks them; the notice path is seen only after
// the archive gave nothing, and both it and the archive are skipped when the vendor host is empty.
constexpr const char* kApiTools = "/apitools/ajax_props.do";
constexpr const char* kArchive = "/qmtx_api/down.php";
constexpr const char* kService = "/cat2.aspx";
constexpr const char* kNotice = "/qmtx_api/mem.php";

std::string cidText(std::uint64_t cid) {
    return std::to_string(cid);
}

// The document the simulator serves for a showcase category (UTF-8).
std::string servedDocument(std::uint64_t cid) {
    // An unknown cid yields an empty string.
    for (const auto& model : marketsim::showcaseCategories()) {
        if (model.cid == cid) {
            return marketsim::categoryDocumentJson(model);
        }
    }
    return {};
}

// A whole JSON document of exactly `size` bytes (at least 8) that is not mostly blanks.
std::string jsonOfSize(std::size_t size, char filler = 'x') {
    // The frame {"a":""} takes exactly 8 bytes, so jsonOfSize(700) holds 692 filler characters.
    return "{\"a\":\"" + std::string(size - 8, filler) + "\"}";
}

std::set<std::filesystem::path> filesUnder(const std::filesystem::path& folder) {
    std::set<std::filesystem::path> files;
    // Directories are listed too; paths are made relative so the sets compare independently of the
    // temporary folder.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        files.insert(std::filesystem::relative(entry.path(), folder));
    }
    return files;
}

class CategoryData : public ::testing::Test {
protected:
    // The network configuration is set before any fetch, so every request resolves to the
    // simulator and trusts its certificate authority.
    CategoryData() {
        web::setNetConfig({sim.server().caFile().string(), sim.server().resolveEntries()});
        hosts = app::loadHosts(app::ProfileFile(sim.optionsFile()));
    }
    // Resets the configuration so later tests are not bound to this simulator.
    ~CategoryData() override { web::setNetConfig({}); }

    std::filesystem::path optionsFolder() const { return sim.dataDir() / "options"; }
    std::filesystem::path cacheFile(const std::string& cid) const { return optionsFolder() / (cid + ".txt"); }
    // newest asks to bypass a fresh cache file; "42" reappears as id=42 in the notice request.
    std::string obtain(const std::string& cid, bool newest = false) {
        sim.server().clearRequests();
        return CategoryDataSource(hosts, optionsFolder()).obtain(cid, "42", newest);
    }
    // The paths asked for since the last obtain, in order.
    std::vector<std::string> askedPaths() {
        std::vector<std::string> paths;
        for (const auto& request : sim.server().requests()) {
            // Drops the query, so cases compare paths only.
            paths.push_back(request.target.substr(0, request.target.find('?')));
        }
        return paths;
    }
    // Binary mode keeps the bytes exact; any earlier file is overwritten.
    void writeCache(const std::string& cid, const std::string& content) {
        std::ofstream(cacheFile(cid), std::ios::binary) << content;
    }

    testsupport::SimFixture sim;
    app::Hosts hosts;
};

// Suites whose threads matter are named Concurrent*.
class ConcurrentCategoryData : public CategoryData {};

TEST_F(CategoryData, FreshFileOfSevenHundredBytesIsUsedWithoutARequest) {
    const std::string document = servedDocument(marketsim::kDressCategory);
    struct Case {
        const char* name;
        std::string content;
        bool newest;
        std::vector<std::string> asked;
    };
    // 700 bytes is the shortest cache file used as it stands: 699 bytes sends the call to the API
    // tools page, as does asking for the newest data.
    const Case cases[] = {
        {"fresh and long enough", document, false, {}},
        {"exactly 700 bytes", jsonOfSize(700), false, {}},
        {"699 bytes", jsonOfSize(699), false, {kApiTools}},
        {"newest data asked for", document, true, {kApiTools}},
    };
    for (const Case& c : cases) {
        writeCache(cidText(marketsim::kDressCategory), c.content);
        const std::string data = obtain(cidText(marketsim::kDressCategory), c.newest);
        EXPECT_EQ(askedPaths(), c.asked) << c.name;
        // With no request, the file's own content comes back; otherwise the served document does,
        // in either case converted to GBK.
        EXPECT_EQ(data, text::utf8ToGbk(c.asked.empty() ? c.content : document)) << c.name;
    }
}

TEST_F(CategoryData, FileOfThirtyDaysIsFetchedAgain) {
    const std::string cid = cidText(marketsim::kDressCategory);
    const std::string stale = jsonOfSize(900, 's');
    // Thirty days is 43,200 minutes: a file one hour younger is kept, while one a minute older is
    // fetched again and rewritten.
    for (const auto& [age, refetched] : {std::pair{std::chrono::minutes(60 * 24 * 30 - 60), false},
                                         std::pair{std::chrono::minutes(60 * 24 * 30 + 1), true}}) {
        writeCache(cid, stale);
        // Backdates the freshly written file's modification time, which is how its age is judged
        // here.
        std::filesystem::last_write_time(cacheFile(cid), std::filesystem::file_time_type::clock::now() - age);
        const std::string data = obtain(cid);
        EXPECT_EQ(askedPaths().size(), refetched ? 1u : 0u) << age.count();
        EXPECT_EQ(data, refetched ? text::utf8ToGbk(servedDocument(marketsim::kDressCategory)) : stale);
        EXPECT_EQ(testsupport::TempDir::readFile(cacheFile(cid)),
                  refetched ? servedDocument(marketsim::kDressCategory) : stale);
    }
}

TEST_F(CategoryData, UnusableAnswersFallBackThroughArchiveAndService) {
    struct Case {
        std::uint64_t cid;
        std::vector<std::string> asked;
        bool fromArchive; // else from the category data service, or the short answer itself
    };
    const std::vector<std::string> allSources = {kApiTools, kArchive, kService, kNotice};
    // Each simulator category breaks the API tools answer in its own way; only the 700-byte short
    // answer is kept, and bad gateway is the only case the archive settles.
    const Case cases[] = {
        {marketsim::kShort700Category, {kApiTools}, false},
        {marketsim::kShort699Category, allSources, false},
        {marketsim::kNoPermissionCategory, allSources, false},
        {marketsim::kBadGatewayCategory, {kApiTools, kArchive}, true},
        {marketsim::kLoginPageCategory, allSources, false},
        {marketsim::kOldBrowserCategory, allSources, false},
        {marketsim::kHostileArchiveCategory, allSources, false},
    };
    for (const Case& c : cases) {
        const std::string cid = cidText(c.cid);
        SCOPED_TRACE(cid);
        const std::string data = obtain(cid);
        ASSERT_EQ(askedPaths(), c.asked);
        const std::string cached = testsupport::TempDir::readFile(cacheFile(cid));
        // A single request means the short API tools answer itself was cached, at exactly 700
        // bytes.
        if (c.asked.size() == 1) {
            EXPECT_EQ(cached.size(), 700u);
        } else {
            EXPECT_EQ(cached, servedDocument(c.cid)) << "from " << (c.fromArchive ? "the archive" : "the service");
        }
        EXPECT_EQ(data, text::utf8ToGbk(cached));
        if (c.asked.size() == 4) {
            // The notice carries the second argument of obtain as id and the cid preceded by a
            // literal 99.
            EXPECT_EQ(sim.server().requests().back().target, std::string(kNotice) + "?id=42&cid=99" + cid);
        }
    }
    // the hostile archive's entries named a parent folder, an absolute path, a subfolder and a link
    std::set<std::filesystem::path> expected;
    for (const Case& c : cases) {
        expected.insert(cidText(c.cid) + ".txt");
    }
    expected.insert("options.ini");
    // Only the cache files and options.ini may be present: nothing in a subfolder and nothing
    // beside the options folder.
    EXPECT_EQ(filesUnder(optionsFolder()), expected);
    EXPECT_FALSE(std::filesystem::exists(sim.dataDir() / (cidText(marketsim::kHostileArchiveCategory) + ".txt")));
    EXPECT_FALSE(std::filesystem::exists("/tmp/" + cidText(marketsim::kHostileArchiveCategory) + ".txt"));
}

TEST_F(CategoryData, CidThatIsNotAllDigitsTouchesNoFileAndAsksNothing) {
    std::filesystem::create_directories(optionsFolder());
    const auto before = filesUnder(sim.dataDir());
    // Any character that is not an ASCII digit rejects the cid, including the empty string and
    // full-width digits; the snapshot of the whole data folder shows that nothing was created.
    for (const std::string cid : {"", "../x", "..", "12a", "/etc/hostname", "1 2", "１２"}) {
        EXPECT_EQ(obtain(cid), "") << cid;
        EXPECT_TRUE(askedPaths().empty()) << cid;
    }
    EXPECT_EQ(filesUnder(sim.dataDir()), before);
}

TEST_F(CategoryData, EmptyVendorHostSkipsTheArchiveAndTheNotice) {
    hosts.vendor.clear();
    // The bad gateway category, which the archive would have settled, now goes from the API tools
    // page straight to the service.
    const std::string data = obtain(cidText(marketsim::kBadGatewayCategory));
    EXPECT_EQ(askedPaths(), (std::vector<std::string>{kApiTools, kService}));
    EXPECT_EQ(data, text::utf8ToGbk(servedDocument(marketsim::kBadGatewayCategory)));
}

TEST_F(CategoryData, LostDataIsNotedWithItsCause) {
    std::vector<std::string> notes;
    const auto note = [&](const std::string& cause) { notes.push_back(cause); };
    // The fourth argument receives a cause for each loss; a successful obtain reports none.
    CategoryDataSource(hosts, optionsFolder()).obtain(cidText(marketsim::kDressCategory), "42", false, note);
    EXPECT_TRUE(notes.empty()) << "nothing lost";
    // Nothing listens on port 1, and with the vendor and category data hosts emptied only the API
    // tools page is tried, so exactly one note is expected and it names that host.
    hosts.apiTools = "http://127.0.0.1:1"; // nothing listens there
    hosts.vendor.clear();
    hosts.categoryData.clear();
    const std::string data =
        CategoryDataSource(hosts, optionsFolder()).obtain(cidText(marketsim::kCarCategory), "42", false, note);
    EXPECT_EQ(data, "");
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("127.0.0.1"), std::string::npos) << text::gbkToUtf8(notes[0]);
}

// Both workers share the cache file: asked for the same stale category at once, each gets the whole document.
TEST_F(ConcurrentCategoryData, WorkersShareTheCacheFile) {
    const std::string cid = cidText(marketsim::kCarCategory);
    const CategoryDataSource source(hosts, optionsFolder());
    std::string first;
    std::string second;
    // Both calls ask for the newest data, so each fetches, and both write the same file on one
    // shared const source.
    std::thread other([&] { second = source.obtain(cid, "1", true); });
    first = source.obtain(cid, "2", true);
    other.join();
    const std::string expected = text::utf8ToGbk(servedDocument(marketsim::kCarCategory));
    EXPECT_EQ(first, expected);
    EXPECT_EQ(second, expected);
    // The file ends up holding the whole document once, not two interleaved writes.
    EXPECT_EQ(testsupport::TempDir::readFile(cacheFile(cid)), servedDocument(marketsim::kCarCategory));
}

TEST(CategoryArchiveToken, ClientAndServiceAgree) {
    for (const std::string day : {"20240105", "20261216"}) {
        for (const std::string name : {"50010850.txt.zip", ".txt.zip", "7100002.txt.zip"}) {
            // The token must decode back to the archive name for the same day, including a name
            // with an empty cid.
            EXPECT_EQ(archiveToken(name, day), marketsim::archiveTokenOf(name, day));
            EXPECT_EQ(marketsim::archiveNameOfToken(archiveToken(name, day), day), name);
        }
    }
    // The day enters the token: one day apart gives a different token.
    EXPECT_NE(archiveToken("50010850.txt.zip", "20240105"), archiveToken("50010850.txt.zip", "20240106"));
}

TEST(CategoryText, UnusableTexts) {
    // each text inside an otherwise whole document
    const auto within = [](const std::string& text) {
        // substr(1) drops the opening brace of an 800-byte document, so the msg field comes first
        // and the result is still one whole document.
        return "{\"msg\":\"" + text + "\"," + jsonOfSize(800).substr(1);
    };
    const struct {
        std::string content;
        bool unusable;
    } cases[] = {
        {jsonOfSize(699), true},
        {jsonOfSize(700), false},
        {std::string(700, 'x'), true},
        {within("Insufficient isv permissions"), true},
        {within("insufficient isv permissions"), false},
        {within("<title>502 Bad Gateway</title>"), true},
        {within("<!-- 登录的错误信息结束 -->"), true},
        {within("低版本浏览器升级提醒"), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isUnusableCategoryText(c.content), c.unusable) << c.content.substr(0, 40);
    }
}

TEST(CategoryText, OnlyWholeDocumentsAreWhole) {
    const std::string document = servedDocument(marketsim::kDressCategory);
    ASSERT_GT(document.size(), 1000u);
    const struct {
        const char* name;
        std::string content;
        bool whole;
    } cases[] = {
        {"the served document", document, true},
        {"with blanks around it", "\r\n  " + document + " \r\n", true},
        {"an array", "[" + document + "]", true},
        {"cut short", document.substr(0, document.size() / 2), false},
        {"cut inside a string", document.substr(0, document.find("\"name\"") + 4), false},
        {"one bracket short", document.substr(0, document.size() - 1), false},
        {"something after it", document + "<html>", false},
        {"a second document after it", document + document, false},
        {"brackets of the wrong kind", "{\"a\":[1}" + std::string(800, 'x') + "]", false},
        {"a bracket inside a string", "{\"a\":\"}{\\\"]\"}", true},
        {"mostly blanks", document + std::string(document.size() + 1, ' '), false},
        {"a padding of blanks inside", "{\"a\":\"" + std::string(8u << 20, ' ') + "\"}", false},
        {"a page", "<html>" + document + "</html>", false},
        {"nothing", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isWholeCategoryDocument(c.content), c.whole) << c.name;
        // Every text that is not whole must also count as unusable, so no such text can reach the
        // cache.
        if (!c.whole) {
            EXPECT_TRUE(isUnusableCategoryText(c.content)) << c.name;
        }
    }
}

TEST_F(CategoryData, AnswersThatAreNotWholeAreNeverCached) {
    const std::string cid = cidText(marketsim::kNoPermissionCategory);
    const std::string document = servedDocument(marketsim::kNoPermissionCategory);
    const std::string gbk = marketsim::utf8AsGbk(document);
    // The service's answer is the GBK bytes, gzip-compressed, sent as application/octet-stream.
    const std::string gzip = marketsim::gzipBytes(gbk);
    marketsim::CannedResponse service;
    service.headers = {{"Content-Type", "application/octet-stream"}};
    struct Case {
        const char* name;
        std::string serviceBody;
        bool cached;
    };
    // Only a complete stream of the complete document is cached. A truncated stream, a stream
    // missing its 4 trailing bytes, 9 MiB (9u << 20) of compressed blanks and a complete stream of
    // half the document all leave no file and an empty result.
    const Case cases[] = {
        {"a whole stream", gzip, true},
        {"a stream cut short", gzip.substr(0, gzip.size() * 2 / 3), false},
        {"a stream without its trailer", gzip.substr(0, gzip.size() - 4), false},
        {"a bomb of blanks", marketsim::gzipBytes(std::string(9u << 20, ' ')), false},
        {"a whole stream of a cut document", marketsim::gzipBytes(gbk.substr(0, gbk.size() / 2)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without a cache file, so a file found afterwards comes from this answer
        // alone.
        std::filesystem::remove(cacheFile(cid));
        service.body = c.serviceBody;
        sim.server().setCanned(marketsim::hostOfRole("categoryData"), kService, service);
        const std::string data = obtain(cid);
        // The other sources fail for this category, so all four are asked in every case.
        EXPECT_EQ(askedPaths(), (std::vector<std::string>{kApiTools, kArchive, kService, kNotice}));
        EXPECT_EQ(std::filesystem::exists(cacheFile(cid)), c.cached);
        EXPECT_EQ(data, c.cached ? text::utf8ToGbk(document) : "");
    }
}

TEST_F(CategoryData, ACutAnswerOfTheApiToolsPageGoesOnToTheArchive) {
    const std::string cid = cidText(marketsim::kDressCategory);
    const std::string document = servedDocument(marketsim::kDressCategory);
    marketsim::CannedResponse cut;
    cut.headers = {{"Content-Type", "application/json;charset=UTF-8"}};
    // Ten bytes short, the JSON is not whole, so the API tools answer is refused even though it is
    // long.
    cut.body = document.substr(0, document.size() - 10);
    sim.server().setCanned(marketsim::hostOfRole("apiTools"), kApiTools, cut);
    const std::string data = obtain(cid);
    EXPECT_EQ(askedPaths(), (std::vector<std::string>{kApiTools, kArchive}));
    EXPECT_EQ(testsupport::TempDir::readFile(cacheFile(cid)), document) << "the archive's whole document";
    EXPECT_EQ(data, text::utf8ToGbk(document));
    // a poisoned file from before is not used either: it is replaced
    writeCache(cid, cut.body);
    EXPECT_EQ(obtain(cid), text::utf8ToGbk(document));
    EXPECT_EQ(testsupport::TempDir::readFile(cacheFile(cid)), document);
}

TEST(CategoryArchive, OnlyThePlainEntryOfTheCategoryIsExtracted) {
    using marketsim::ZipEntry;
    const std::string document = jsonOfSize(1000, 'd');
    struct Case {
        const char* name;
        std::vector<ZipEntry> entries;
        bool extracted;
    };
    // The third field marks a link entry. Only a regular entry named exactly after the cid, within
    // kMaxCategoryTextBytes, is extracted, and it still is when hostile entries come before it.
    const Case cases[] = {
        {"the entry", {{"123.txt", document, false}}, true},
        {"another category", {{"124.txt", document, false}}, false},
        {"a parent folder", {{"../123.txt", document, false}}, false},
        {"a subfolder", {{"sub/123.txt", document, false}}, false},
        {"a link", {{"123.txt", "/etc/hostname", true}}, false},
        {"too large", {{"123.txt", std::string(kMaxCategoryTextBytes + 1, ' '), false}}, false},
        {"the plain entry after hostile ones",
         {{"../123.txt", "x", false}, {"123.txt", "/etc/hostname", true}, {"123.txt", document, false}},
         true},
    };
    for (const Case& c : cases) {
        testsupport::TempDir folder("category-archive");
        const std::filesystem::path options = folder.path() / "options";
        std::filesystem::create_directories(options);
        const CategoryCache cache(options);
        EXPECT_EQ(cache.extractArchive("123", marketsim::zipArchive(c.entries)), c.extracted) << c.name;
        EXPECT_EQ(cache.read("123"), c.extracted ? document : "") << c.name;
        const auto files = filesUnder(folder.path());
        // One entry for the options folder, plus one for options/123.txt when extraction
        // succeeded.
        EXPECT_EQ(files.size(), c.extracted ? 2u : 1u) << c.name; // options/ and maybe options/123.txt
    }
    testsupport::TempDir folder("category-archive");
    // Bytes that are no zip archive are refused, and the folder is left empty.
    EXPECT_FALSE(CategoryCache(folder.path()).extractArchive("123", "not a zip archive"));
    EXPECT_TRUE(filesUnder(folder.path()).empty()) << "the temporary .zip is deleted";
}

} // namespace
} // namespace fenwright::collect
