/*
 * Checks that StdoutLogSink writes GBK log text to the terminal as UTF-8 and turns each CR LF pair
 * into LF. printed sends one text through a TerminalLine whose two streams are the same temporary
 * file, then reads every byte back.
 */
#include "app/stdout_log_sink.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace fenwright::app {
namespace {

std::string utf8(const char8_t* text) {
    // The char8_t bytes are taken as they are, so the result holds the UTF-8 encoding of the
    // literal.
    return reinterpret_cast<const char*>(text);
}

std::string printed(std::string_view gbkText) {
    std::FILE* out = std::tmpfile();
    TerminalLine terminal(out, out);
    StdoutLogSink sink(terminal);
    sink.onLogText(gbkText);
    // The file is rewound after the write, so the loop reads from the first byte the sink wrote.
    std::rewind(out);
    std::string text;
    for (int c = std::fgetc(out); c != EOF; c = std::fgetc(out)) {
        text += static_cast<char>(c);
    }
    std::fclose(out);
    return text;
}

TEST(StdoutLogSink, PrintsUtf8WithUnixLineEnds) {
    EXPECT_EQ(printed("2017年7月12日9时  正在分析地址……\r\n"), utf8(u8"2017年7月12日9时  正在分析地址……\n"));
    // A lone CR and a lone LF are left as they are.
    EXPECT_EQ(printed("a\rb\n"), "a\rb\n") << "only CR LF pairs change";
}

} // namespace
} // namespace fenwright::app
