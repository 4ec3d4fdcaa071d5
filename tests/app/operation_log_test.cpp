/*
 * Tests logTimestamp's compact date-time text and OperationLog. The log keeps appended texts
 * unless built with LogKeeping::none, and hands each text to the sinks registered at that moment.
 * RecordingLogSink records every text it receives, so the tests compare what the log kept with
 * what each sink saw. setInitialText succeeds only before any line has been appended.
 */
#include "app/log_timestamp.h"
#include "app/operation_log.h"
#include "app/recording_log_sink.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace fenwright::app {
namespace {

// Builds a broken-down time on one fixed date with only the clock fields varying. tm_mon is
// zero-based, so the expected texts show a month one higher than the field.
std::tm at(int hour, int minute, int second) {
    std::tm when{};
    when.tm_year = 2017 - 1900;
    when.tm_mon = 6;
    when.tm_mday = 12;
    when.tm_hour = hour;
    when.tm_min = minute;
    when.tm_sec = second;
    return when;
}

TEST(LogTimestamp, LeavesOutLeadingZerosAndTrailingZeroParts) {
    const struct {
        const char* name;
        std::tm when;
        const char* expected;
    } cases[] = {
        {"full time", at(2, 14, 27), "2017年7月12日2时14分27秒"},
        {"zero second ends after the minute", at(9, 5, 0), "2017年7月12日9时5分"},
        {"zero minute and second end after the hour", at(9, 0, 0), "2017年7月12日9时"},
        {"midnight is the date alone", at(0, 0, 0), "2017年7月12日"},
        {"inner zero minute kept", at(9, 0, 7), "2017年7月12日9时0分7秒"},
        {"zero hour kept before a minute", at(0, 5, 0), "2017年7月12日0时5分"},
        {"two-digit hour", at(14, 0, 0), "2017年7月12日14时"},
    };
    // Per the cases, the date is always written, followed by hour, minute and second, but trailing
    // zero parts are dropped. A zero before a later non-zero part stays, as with minute 0 before
    // second 7, and no number has a leading zero.
    for (const auto& c : cases) {
        EXPECT_EQ(logTimestamp(c.when), c.expected) << c.name;
    }
}

TEST(LogTimestamp, TimeValueUsesLocalTime) {
    std::tm local = at(9, 5, 0);
    // tm_isdst = -1 lets mktime decide daylight saving, so the round trip through time_t gives
    // back the same local clock fields.
    local.tm_isdst = -1;
    EXPECT_EQ(logTimestamp(std::chrono::system_clock::from_time_t(std::mktime(&local))), "2017年7月12日9时5分");
}

TEST(OperationLog, PassesTextsOnAndOnlyGrows) {
    OperationLog log;
    RecordingLogSink early;
    RecordingLogSink late;
    log.addSink(&early);
    EXPECT_TRUE(log.setInitialText("welcome\r\n"));
    log.appendLog("one\r\n");
    EXPECT_FALSE(log.setInitialText("too late")) << "an initial text after lines would rewrite the log";
    log.addSink(&late);
    log.appendLog("two\r\n");
    log.removeSink(&early);
    log.appendLog("three\r\n");

    EXPECT_EQ(log.text(), "welcome\r\none\r\ntwo\r\nthree\r\n");
    EXPECT_EQ(early.texts(), (std::vector<std::string>{"welcome\r\n", "one\r\n", "two\r\n"}));
    EXPECT_EQ(late.texts(), (std::vector<std::string>{"two\r\n", "three\r\n"}));
}

// The command line's log prints each text and keeps none: a long job's lines never pile up in memory.
TEST(OperationLog, ALogThatKeepsNothingStillPassesEverythingOn) {
    OperationLog log(LogKeeping::none);
    RecordingLogSink sink;
    log.addSink(&sink);
    EXPECT_TRUE(log.setInitialText("welcome\r\n"));
    log.appendLog("one\r\n");
    EXPECT_FALSE(log.setInitialText("too late")) << "kept nothing, yet lines were appended";
    EXPECT_EQ(log.text(), "");
    EXPECT_EQ(sink.texts(), (std::vector<std::string>{"welcome\r\n", "one\r\n"}));
    log.removeSink(&sink);
}

TEST(OperationLog, LogLineIsTimestampMessageAndLineEnd) {
    OperationLog log;
    // Stamps are taken before and after logLine because the second may turn over during the call;
    // the line must match one of the two.
    const std::string before = logTimestamp();
    log.logLine("  正在分析地址……");
    const std::string after = logTimestamp();
    const std::string line = log.text();
    const bool stampedNow = line == before + "  正在分析地址……\r\n" || line == after + "  正在分析地址……\r\n";
    EXPECT_TRUE(stampedNow) << line;
}

TEST(ConcurrentOperationLog, WholeLinesInArrivalOrderFromManyThreads) {
    constexpr int kThreads = 4;
    constexpr int kLines = 300;
    OperationLog log;
    RecordingLogSink sink;
    log.addSink(&sink);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // Each thread writes numbered lines padded with 40 copies of its own letter, so bytes
        // mixed in from another thread would spoil a line's tail.
        threads.emplace_back([&log, t] {
            for (int i = 0; i < kLines; ++i) {
                log.appendLog("worker " + std::to_string(t) + " line " + std::to_string(i) + " " +
                              std::string(40, static_cast<char>('a' + t)) + "\r\n");
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }

    const std::vector<std::string> texts = sink.texts();
    ASSERT_EQ(texts.size(), static_cast<std::size_t>(kThreads * kLines));
    EXPECT_EQ(sink.joined(), log.text()) << "the box and the sink see one order";
    std::map<int, int> nextLine;
    for (const std::string& text : texts) {
        int worker = -1;
        int line = -1;
        ASSERT_EQ(std::sscanf(text.c_str(), "worker %d line %d", &worker, &line), 2) << text;
        // The last 42 bytes are the 40 letters plus the two-byte line end; a mismatch means the
        // text was split or mixed with another.
        EXPECT_EQ(text.substr(text.size() - 42), std::string(40, static_cast<char>('a' + worker)) + "\r\n");
        // nextLine counts from 0 for each worker. This checks that each thread's lines arrive in
        // the order it wrote them, while lines from different threads may interleave.
        EXPECT_EQ(line, nextLine[worker]++) << "lines of one thread stay in order";
    }
}

} // namespace
} // namespace fenwright::app
