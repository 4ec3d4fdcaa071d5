#include "collect/job_fixture.h"
#include "package/package_header.h"
#include "text/encoding.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// A list longer than one package, collected in parts: consecutive packages of at most 1000 items, each written and
// its rows removed from the list as it completes.
namespace fenwright::collect {
namespace {

std::string readPackage(const std::string& gbkPath) {
    return testsupport::TempDir::readFile(std::filesystem::u8path(text::gbkToUtf8(gbkPath)));
}

// The rows of a package without its header.
std::string rowsOf(const std::string& package) {
    const std::string header = package::packageHeader(model::PackageLayout::Assistant5);
    return package.substr(std::min(header.size(), package.size()));
}

PackageRequest splitAt(const std::string& path) {
    PackageRequest request = packageAt(locationOf(path));
    request.split = true;
    return request;
}

TEST(ConcurrentSplitJob, ALongListGoesIntoPackagesOfAThousandThatEqualUnsplitOnes) {
    constexpr int kRows = 2500;
    JobFixture split;
    split.addRows(kRows);
    split.pipeline->failing = {"50007", "50001500"}; // one failed item in each of the first two parts
    const std::string folder = text::utf8ToGbk(split.desktop.path().string());
    ASSERT_TRUE(split.job().prepare(splitAt(folder + "/big.csv")).ready);
    ASSERT_TRUE(split.job().start({}));
    split.job().wait();

    const std::vector<std::string> paths{folder + "/big.csv", folder + "/big-2.csv", folder + "/big-3.csv"};
    ASSERT_EQ(split.observer.summaries().size(), 1u);
    const JobSummary summary = split.observer.summaries()[0];
    EXPECT_EQ(summary.end, JobEnd::Completed);
    EXPECT_EQ(summary.total, kRows);
    EXPECT_EQ(summary.succeeded, kRows - 2);
    EXPECT_EQ(summary.failed, 2);
    EXPECT_EQ(summary.packagePaths, paths);
    EXPECT_EQ(split.observer.partsWritten(), (std::vector<std::string>{paths[0], paths[1]}));
    // the failed items stay, in their order; nothing else does
    ASSERT_EQ(split.list.rowCount(), 2u);
    EXPECT_EQ(split.list.cell(0, 3), "50007");
    EXPECT_EQ(split.list.cell(1, 3), "50001500");

    // the same items collected as three ordinary jobs over the same slices of the list
    const int slices[][2] = {{1, 1000}, {1001, 2000}, {2001, 2500}};
    for (std::size_t part = 0; part < 3; ++part) {
        JobFixture whole;
        whole.pipeline->failing = split.pipeline->failing;
        for (int i = slices[part][0]; i <= slices[part][1]; ++i) {
            const std::string id = "5000" + std::to_string(i);
            whole.list.appendRow({"宝贝" + std::to_string(i), "1.00", "http://item.sim.test/item.htm?id=" + id, id});
        }
        ASSERT_TRUE(whole.job().prepare({}).ready);
        ASSERT_TRUE(whole.job().start({}));
        whole.job().wait();
        EXPECT_EQ(rowsOf(readPackage(paths[part])), rowsOf(whole.packageBytes())) << paths[part];
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::u8path(text::gbkToUtf8(journalPathOf(paths[part])))))
            << "each part's journal goes once its package is written";
    }
}

// Without the option the limit stays: a seller who did not ask for parts hears the message.
TEST(SplitJob, ALongListWithoutTheOptionIsRefusedWithTheMessage) {
    JobFixture f;
    f.addRows(1001);
    const PrepareResult prepared = f.job().prepare({});
    EXPECT_FALSE(prepared.ready);
    EXPECT_EQ(prepared.message, "每次采集数量不超过1000个，如超过，请按帮助拆分为几次分别采集！");
}

} // namespace
} // namespace fenwright::collect
