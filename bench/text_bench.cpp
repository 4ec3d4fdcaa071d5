// Figures for the text helpers over a page-sized document: conversion, marker search, the pattern classes
// (compiling a pattern afresh and taking one the thread has kept) and pattern replacement.
#include "text/encoding.h"
#include "text/markers.h"
#include "text/pattern.h"
#include "text/regex.h"
#include "text/unescape.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace {

using fenwright::text::RegexMatcher;
using fenwright::text::RegexSearch;

// Runs the work `runs` times and returns the mean milliseconds per run.
template <class Work>
double millisecondsPerRun(int runs, Work work) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) {
        work();
    }
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / runs;
}

// GBK, like every page once it is fetched.
std::string pageOfAbout2Mb() {
    // One block holds text, a picture address, a table and a CRLF line end, so each helper below
    // finds its input in every block.
    const std::string block = "<div class=\"desc\"><p>商品描述 開發 體 臺灣 quality goods</p>"
                              "<img src=\"//img.example/pic.jpg\"><table><tr><td>促销</td></tr></table></div>\r\n";
    std::string page;
    // Appends whole blocks until the page reaches 2,000,000 bytes, so it ends up slightly larger.
    while (page.size() < 2'000'000) {
        page += block;
    }
    // The single <strong> sits at the very end, so textBetween and the one-match search scan the
    // whole page to reach it.
    return page + "<strong>99.00 元</strong>";
}

} // namespace

int main() {
    using namespace fenwright::text;
    const std::string gbk = pageOfAbout2Mb();
    // The UTF-8 copy is made once, outside any timing, as input for utf8ToGbk.
    const std::string utf8 = gbkToUtf8(gbk);
    std::printf("page: %zu bytes UTF-8, %zu bytes GBK\n", utf8.size(), gbk.size());
    std::printf("utf8ToGbk:                 %8.2f ms\n", millisecondsPerRun(5, [&] { utf8ToGbk(utf8); }));
    std::printf("toSimplifiedChinese:       %8.2f ms\n", millisecondsPerRun(2, [&] { toSimplifiedChinese(gbk); }));
    std::printf("textBetween at the end:    %8.2f ms\n",
                millisecondsPerRun(20, [&] { textBetween(gbk, "<strong>", "</strong>"); }));
    std::printf("RegexSearch, 1 match:      %8.2f ms\n", millisecondsPerRun(5, [&] {
                    RegexSearch search;
                    search.search("<strong>(.*?) 元</strong>", gbk);
                }));
    std::vector<std::string> list;
    // textBetweenAll fills the same list on every run; its count of "src=" hits is printed beside
    // the time.
    std::printf("textBetweenAll, %6d hits: %7.2f ms\n", textBetweenAll(gbk, "src=\"", "\"", list),
                millisecondsPerRun(3, [&] { textBetweenAll(gbk, "src=\"", "\"", list); }));
    std::printf("replaceByPattern tables:   %8.2f ms\n",
                millisecondsPerRun(5, [&] { replaceByPattern(gbk, "<TABLE[\\s>][\\s\\S]*?</TABLE>", ""); }));
    const std::string small = "1627207:28341:颜色分类;20509:28383:尺码";
    int fresh = 0;
    // The counter makes each of the 2,000 patterns new: "...|#0", "...|#1" and so on, so none can
    // be taken from what the thread has kept.
    std::printf("compile, a new pattern:    %8.4f ms\n", millisecondsPerRun(2000, [&] {
                    RegexMatcher matcher;
                    matcher.compile("(\\d*?)(:\\d*?):|#" + std::to_string(fresh++));
                }));
    // The same text on every run, so only the first run compiles it afresh.
    std::printf("compile, a kept pattern:   %8.4f ms\n", millisecondsPerRun(2000, [&] {
                    RegexMatcher matcher;
                    matcher.compile("(\\d*?)(:\\d*?):");
                }));
    // Compiling and running the kept pattern against one short pid:vid string.
    std::printf("compile+execute (small):   %8.4f ms\n", millisecondsPerRun(2000, [&] {
                    RegexMatcher matcher;
                    matcher.compile("(\\d*?)(:\\d*?):");
                    matcher.execute(small);
                }));
    // 100,000 / 6 * 6 is 99,996 bytes of plain 'x', a whole multiple of six.
    const std::string escaped(100'000 / 6 * 6, 'x');
    std::printf("jsUnescape 100 KB:         %8.2f ms\n", millisecondsPerRun(5, [&] { jsUnescape(escaped); }));
    return 0;
}
