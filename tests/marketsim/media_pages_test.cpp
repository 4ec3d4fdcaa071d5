/*
 * Tests the media side of the simulated market. The JPEG, PNG and GIF generators are checked byte
 * by byte against their formats. It also covers the image host's paths for each form and fault,
 * the services that wrap one description in different answers, the mobile description pages, and
 * the thumbnails and property pictures on item pages. Images are built from a colour, and colourOf
 * gives the colour for a path, so the test can rebuild the expected bytes itself.
 */
#include "marketsim/catalogue.h"
#include "marketsim/image_bytes.h"
#include "marketsim/pages_description_text.h"
#include "marketsim/pages_sku_text.h"
#include "marketsim/server.h"
#include "support/http_probe.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <zlib.h>

namespace {

using fenwright::testsupport::probe;
using fenwright::testsupport::ProbeOptions;
using marketsim::Catalogue;

// Reads four bytes starting at at as an unsigned big-endian number, the way PNG stores chunk
// lengths and checksums; the caller must keep at + 4 within the string.
std::uint32_t bigEndian32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

// The segments of a JPEG up to its scan, checked for length; the marker list in order.
std::string jpegMarkers(const std::string& jpeg) {
    std::string markers;
    // Starts past the two-byte start-of-image marker; the loop ends when the bytes no longer begin
    // a segment or run out.
    std::size_t at = 2;
    while (at + 4 <= jpeg.size() && static_cast<unsigned char>(jpeg[at]) == 0xFF) {
        const auto marker = static_cast<unsigned char>(jpeg[at + 1]);
        markers += std::to_string(marker) + " ";
        const std::size_t length =
            (static_cast<unsigned char>(jpeg[at + 2]) << 8) | static_cast<unsigned char>(jpeg[at + 3]);
        // Each segment is 0xFF, a marker byte and a big-endian length that counts its own two
        // bytes but not the marker, hence the step of 2 + length; coded picture data follows the
        // scan header, so reading stops there.
        at += 2 + length;
        if (marker == 0xDA) {
            break;
        }
    }
    return markers;
}

TEST(ImageBytes, JpegIsBaselineAndReachesAnyExactSize) {
    const marketsim::Colour red{200, 30, 30};
    const std::string plain = marketsim::jpegBytes(red);
    ASSERT_EQ(plain.substr(0, 2), "\xFF\xD8");
    EXPECT_EQ(plain.substr(plain.size() - 2), "\xFF\xD9");
    EXPECT_EQ(jpegMarkers(plain), "219 196 192 218 ") << "DQT, DHT, SOF0 (baseline), SOS";
    // sizes just above the bare picture (where a comment segment does not fit), around one segment's limit, and
    // the mobile description budget
    for (const std::size_t extra : {0ul, 1ul, 3ul, 4ul, 5ul, 65537ul, 65538ul, 65541ul, 131075ul}) {
        // Each asked size is met exactly, checked by adding the extra to the size of the bare
        // picture.
        EXPECT_EQ(marketsim::jpegBytes(red, plain.size() + extra).size(), plain.size() + extra) << extra;
    }
    const std::string budget = marketsim::jpegBytes(red, 2621440);
    // 2621440 is 2.5 × 1,048,576 bytes, and the padded picture must still close with the
    // end-of-image marker.
    EXPECT_EQ(budget.size(), 2621440u);
    EXPECT_EQ(budget.substr(budget.size() - 2), "\xFF\xD9");
    // Pictures of different colours must differ.
    EXPECT_NE(marketsim::jpegBytes({1, 2, 3}), plain) << "the colour is in the picture";
}

TEST(ImageBytes, PngChunksCarryRightLengthsAndChecksums) {
    const std::string png = marketsim::pngBytes({10, 20, 30});
    ASSERT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1A\n", 8));
    std::string types;
    std::string idat;
    // Each chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, so a whole chunk
    // needs at least 12 bytes and the next one begins 12 + length further on.
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = bigEndian32(png, at);
        ASSERT_LE(at + 12 + length, png.size());
        const std::string typeAndData = png.substr(at + 4, 4 + length);
        // The CRC covers the type and data but not the length, and zlib's crc32 is seeded with its
        // own initial value.
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(typeAndData.data()),
                                static_cast<uInt>(typeAndData.size()));
        EXPECT_EQ(bigEndian32(png, at + 8 + length), crc) << typeAndData.substr(0, 4);
        types += typeAndData.substr(0, 4) + " ";
        if (typeAndData.substr(0, 4) == "IDAT") {
            idat = typeAndData.substr(4);
        }
        at += 12 + length;
    }
    EXPECT_EQ(types, "IHDR IDAT IEND ");
    // The picture has 16 rows, each a filter byte followed by 16 pixels of 3 bytes, so 16 × 49 =
    // 784 bytes must inflate from IDAT.
    std::string raw(16 * (1 + 16 * 3), '\0');
    uLongf rawSize = raw.size();
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(raw.data()), &rawSize, reinterpret_cast<const Bytef*>(idat.data()),
                         static_cast<uLong>(idat.size())),
              Z_OK);
    EXPECT_EQ(rawSize, raw.size());
    // After the first row's filter byte come the first pixel's three bytes, which equal the colour
    // {10, 20, 30}.
    EXPECT_EQ(raw.substr(1, 3), "\x0A\x14\x1E");
}

TEST(ImageBytes, GifIsLargerThanTheBlankOneAndEndsWithItsTrailer) {
    const std::string gif = marketsim::gifBytes({1, 2, 3});
    EXPECT_EQ(gif.substr(0, 6), "GIF89a");
    EXPECT_EQ(gif.back(), ';');
    // The blank GIF is exactly 49 bytes, and a coloured one must be larger.
    EXPECT_GT(gif.size(), 49u);
    EXPECT_EQ(marketsim::blankGifBytes().size(), 49u);
    EXPECT_EQ(marketsim::blankGifBytes().substr(0, 6), "GIF89a");
}

class MediaPages : public ::testing::Test {
protected:
    void SetUp() override { server.start(); }
    fenwright::testsupport::ProbeResult fetch(const std::string& host, const std::string& path,
                                              std::chrono::milliseconds timeout = std::chrono::milliseconds(10000)) {
        return probe(server.baseUrl(host) + path,
                     ProbeOptions().withResolve(server.resolveEntries()).withTimeout(timeout));
    }
    // Image addresses on the pages are protocol-relative and carry the server port.
    std::string imageBase() const { return "//img.sim.test:" + std::to_string(server.port()); }
    marketsim::Server server;
};

TEST_F(MediaPages, ImageHostServesEachFormAndEachFault) {
    struct Case {
        const char* path;
        long status;
        std::string body; // expected bytes; empty: only the start below is checked
        std::string start;
    };
    const Case cases[] = {
        {"/imgextra/a/1.jpg", 200, marketsim::jpegBytes(marketsim::colourOf("/imgextra/a/1.jpg")), ""},
        {"/imgextra/a/1.png", 200, marketsim::pngBytes(marketsim::colourOf("/imgextra/a/1.png")), ""},
        {"/imgextra/a/1.gif", 200, marketsim::gifBytes(marketsim::colourOf("/imgextra/a/1.gif")), ""},
        {"/imgextra/a/1.jpg_.webp", 200, "", "RIFF"},
        {"/sized/5000/a.jpg", 200, marketsim::jpegBytes(marketsim::colourOf("/sized/5000/a.jpg"), 5000), ""},
        {"/blank/a.jpg", 200, marketsim::blankGifBytes(), ""},
        {"/gone/a.jpg", 404, "", "<html><head><title>404"},
        {"/page/a.jpg", 200, "", "<!DOCTYPE html>"},
        {"/sized/x/a.jpg", 404, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto result = fetch("img.sim.test", c.path);
        EXPECT_EQ(result.curlCode, 0);
        EXPECT_EQ(result.status, c.status);
        if (!c.body.empty()) {
            EXPECT_EQ(result.body, c.body);
        }
        // With an empty start this check passes trivially, so the cases with a body rely on the
        // full comparison and the unparsable size on its status alone.
        EXPECT_EQ(result.body.substr(0, c.start.size()), c.start);
    }
}

TEST_F(MediaPages, CutAndEndlessImagesNeverArriveWhole) {
    // The cut image announces a length it never reaches, so the client reports an error after
    // fewer than 64 KiB.
    const auto cut = fetch("img.sim.test", "/cut/a.jpg");
    EXPECT_NE(cut.curlCode, 0) << "the announced length is never reached";
    EXPECT_LT(cut.body.size(), 64u * 1024);
    // Only the 500 ms timeout stops the endless image, and by then more than 64 KiB have come.
    const auto endless = fetch("img.sim.test", "/endless/a.jpg", std::chrono::milliseconds(500));
    EXPECT_NE(endless.curlCode, 0);
    EXPECT_GT(endless.body.size(), 64u * 1024) << "bytes keep coming until the client gives up";
    EXPECT_EQ(fetch("img.sim.test", "/imgextra/a.jpg").status, 200) << "the server goes on serving";
}

TEST_F(MediaPages, DescriptionServicesWrapTheSameDescription) {
    const Catalogue& catalogue = server.catalogue();
    const marketsim::Item mall = catalogue.itemsOfShop(Catalogue::kMallShop).at(0);
    const marketsim::Item normal = catalogue.itemsOfShop(Catalogue::kShopOnePage).at(0);
    const std::string shop =
        "http://shop" + std::to_string(normal.shopIndex) + ".sim.test:" + std::to_string(server.port());
    // The description HTML is built from the image base and the shop address, and the normal
    // service must answer it wrapped by normalDescriptionAnswer.
    const std::string html = marketsim::itemDescriptionHtml(normal, imageBase(), shop);
    EXPECT_EQ(fetch("mdetail.sim.test", "/cache/wdesc/5.0?id=" + std::to_string(normal.id)).body,
              marketsim::normalDescriptionAnswer(html));

    const auto page = fetch("mall.sim.test", "/item.htm?id=" + std::to_string(mall.id) + "&enc=gbk");
    const std::string key = "\"descUrl\":\"";
    // The mall page names its description address under "descUrl"; the text up to the next quote
    // is taken as that address.
    const std::size_t at = page.body.find(key);
    ASSERT_NE(at, std::string::npos);
    const std::string descUrl =
        page.body.substr(at + key.size(), page.body.find('"', at + key.size()) - at - key.size());
    // The address is protocol-relative, and "//mall.sim.test:" is its first 16 characters, so
    // "http:" is put in front to fetch it.
    ASSERT_EQ(descUrl.substr(0, 16), "//mall.sim.test:");
    const auto desc = probe("http:" + descUrl, ProbeOptions().withResolve(server.resolveEntries()));
    const std::string mallShop =
        "http://shop" + std::to_string(mall.shopIndex) + ".sim.test:" + std::to_string(server.port());
    EXPECT_EQ(desc.body, marketsim::mallDescriptionAnswer(marketsim::itemDescriptionHtml(mall, imageBase(), mallShop)));
}

TEST_F(MediaPages, MobilePagesAndTheGeneratingService) {
    const marketsim::Item item = server.catalogue().itemsOfShop(Catalogue::kShopOnePage).at(0);
    const std::string id = std::to_string(item.id);
    EXPECT_EQ(fetch("mdetail.sim.test", "/cache/mdesc/5.0?id=" + id).body,
              marketsim::mobilePagesAnswer(marketsim::itemMobilePages(item, imageBase())));
    // The answer lists the pages as a JSON string array under data.pages with sellerId "1", and an
    // empty list gives an empty array.
    EXPECT_EQ(marketsim::mobilePagesAnswer({"<img>a</img>", "<txt>b</txt>"}),
              "{\"data\":{\"pages\":[\"<img>a</img>\",\"<txt>b</txt>\"],\"sellerId\":\"1\"}}");
    EXPECT_EQ(marketsim::mobilePagesAnswer({}), "{\"data\":{\"pages\":[],\"sellerId\":\"1\"}}");
    // The data parameter is the URL-encoded JSON {"item_num_id":"<id>"}.
    const auto generated = fetch(
        "mdesc.sim.test", "/cache/mtop.wdetail.getItemDescx/4.1/?data=%7B%22item_num_id%22%3A%22" + id + "%22%7D");
    EXPECT_EQ(generated.status, 200);
    // The generated pages name a picture whose path is built from the item id.
    EXPECT_NE(generated.body.find("/imgextra/g/" + id + "_1.jpg</img>"), std::string::npos);
    EXPECT_NE(generated.body.find("\xE6\x89\x8B\xE6\x9C\xBA"), std::string::npos) << "UTF-8 text";
    // An id containing a path step is refused with 404.
    EXPECT_EQ(fetch("mdetail.sim.test", "/cache/mdesc/5.0?id=../1").status, 404);
}

TEST_F(MediaPages, ItemPagesShowThumbnailsAndPropertyPictures) {
    for (const int shop : {Catalogue::kShopOnePage, Catalogue::kMallShop}) {
        const marketsim::Item item = server.catalogue().itemsOfShop(shop).at(0);
        const bool mall = shop == Catalogue::kMallShop;
        const auto page =
            fetch(mall ? "mall.sim.test" : "item.sim.test", "/item.htm?id=" + std::to_string(item.id) + "&enc=gbk");
        SCOPED_TRACE(mall ? "mall" : "normal");
        for (std::size_t n = 1; n <= item.images.size(); ++n) {
            // The thumbnail is the main image address plus a size suffix: 60x60q90 on the mall
            // page inside a link, and 50x50 on the normal page in a data-src attribute.
            const std::string thumb =
                marketsim::mainImageAddress(item, n, imageBase()) + (mall ? "_60x60q90.jpg" : "_50x50.jpg");
            EXPECT_NE(page.body.find((mall ? "<a href=\"#\"><img src=\"" : "<img data-src=\"") + thumb),
                      std::string::npos)
                << thumb;
        }
        for (const auto& colour : marketsim::pictureValues(item)) {
            // pidVid holds "pid:vid"; the number after the colon is the value id from which the
            // property picture address is built.
            const std::uint64_t vid = std::stoull(colour.pidVid.substr(colour.pidVid.find(':') + 1));
            EXPECT_NE(page.body.find("<li data-value=\"" + colour.pidVid + "\""), std::string::npos);
            // Each colour value must appear both as a list entry and as a 40x40q90 background
            // picture.
            EXPECT_NE(page.body.find("background:url(" + marketsim::propertyImageAddress(item, vid, imageBase()) +
                                     "_40x40q90.jpg) center no-repeat;\""),
                      std::string::npos);
        }
    }
}

} // namespace
