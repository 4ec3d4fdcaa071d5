#pragma once

#include "marketsim/catalogue.h"
#include "package/csv_reader.h"
#include "support/sim_fixture.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

// fenwright-cli collect against the simulator, and what the tests of the description and picture columns read of
// the package it writes.
namespace fenwright::media {

// 0-based columns of the 5.X row
inline constexpr std::size_t kDescription = 20;
inline constexpr std::size_t kPicture = 28;
inline constexpr std::size_t kIdColumn5 = 36;
inline constexpr std::size_t kWirelessDesc = 47;
inline constexpr std::size_t kSubtitle = 48;
// and of the 4.X row
inline constexpr std::size_t kPicture4 = 35;
inline constexpr std::size_t kIdColumn4 = 43;

struct PictureEntry {
    std::string name;
    std::string kind;
    std::string rest; // the position of a main image, "0:pid:vid" of a property image
};

std::vector<PictureEntry> pictureEntries(const std::string& picture);

class MediaEndToEnd : public ::testing::Test {
protected:
    MediaEndToEnd() : m_catalogue(1) {}

    // The fresh settings with some [DL_PIC] values changed.
    void setOptions(const std::map<std::string, std::string>& values);
    testsupport::ProcessResult collect(const std::vector<marketsim::Item>& items, std::vector<std::string> extra = {});
    std::filesystem::path outPath() const { return sim.dataDir() / "out" / "package.csv"; }
    std::filesystem::path imageFolder() const { return sim.dataDir() / "out" / "package"; }
    std::string imageFolderGbk() const;
    // the item rows, without the header lines (three in 5.X, one in 4.X)
    std::vector<testing::CsvRecord> rows() const;
    const testing::CsvRecord& rowOf(const std::vector<testing::CsvRecord>& all, const marketsim::Item& item,
                                    std::size_t idColumn = kIdColumn5) const;
    std::string imageBase() { return "//" + imageHost(); }
    std::string imageHost() { return "img.sim.test:" + std::to_string(sim.server().port()); }
    // The local path (GBK) of a description image of the item's folder.
    std::string localPath(const std::string& folder, const std::string& captured, const std::string& type);
    static std::string bytesOf(const std::string& gbkPath);
    std::string tbiBytes(const std::string& name) const;
    // A normal item of shop 1 whose main images number `count`.
    marketsim::Item normalItemWithImages(std::size_t count) const;
    void scriptPcDescription(const std::string& html);
    void scriptMobilePages(const std::vector<std::string>& pages);
    static marketsim::CannedResponse textAnswer(std::string body);
    static std::size_t occurrences(const std::string& text, const std::string& piece);
    static bool logHas(const testsupport::ProcessResult& result, const std::string& gbkLine);

    testsupport::SimFixture sim;
    marketsim::Catalogue m_catalogue;
};

} // namespace fenwright::media
