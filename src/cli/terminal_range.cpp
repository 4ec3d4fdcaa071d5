/*
 * Answers a crawl's page-range question from the command line. ask hands out the --pages range
 * once; on any later ask it records the question's message as the refusal and gives nothing.
 * Without a given range it prompts on the terminal when interactive. Otherwise it records a
 * refusal naming the page count. askTerminal reads lines until one parses and records a refusal
 * when standard input ends.
 */
#include "cli/terminal_range.h"

#include "cli/cli_output.h"

#include <charconv>
#include <cstdio>
#include <iostream>

namespace fenwright::cli {

namespace {
// Only text that is wholly a base-10 int counts: "12a", "", "+5" or a value beyond int give
// nullopt, while "-3" is accepted by from_chars.
std::optional<int> wholeNumber(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}
} // namespace

std::optional<itemlist::PageRange> parsePageRange(const std::string& text) {
    std::string_view rest(text);
    while (!rest.empty() && rest.front() == ' ') {
        rest.remove_prefix(1);
    }
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\r')) {
        rest.remove_suffix(1);
    }
    // The first '-' or space splits the text. "3-10" gives 3 and 10; "3 - 10" splits at the space
    // and "- 10" fails; "-3-5" splits at index 0, so the empty start fails.
    const std::size_t separator = rest.find_first_of("- ");
    if (separator == std::string_view::npos) {
        return std::nullopt;
    }
    const std::optional<int> start = wholeNumber(rest.substr(0, separator));
    const std::optional<int> end = wholeNumber(rest.substr(separator + 1));
    if (!start || !end) {
        return std::nullopt;
    }
    return itemlist::PageRange{*start, *end};
}

TerminalRange::TerminalRange(std::optional<itemlist::PageRange> given, bool interactive)
    : m_given(given), m_interactive(interactive) {}

std::optional<itemlist::PageRange> TerminalRange::ask(const itemlist::PageRangeQuestion& question) {
    if (m_given) {
        // A range from the command line is asked once; when it is refused the refusal is the answer.
        if (m_givenUsed) {
            m_refusal = question.message;
            return std::nullopt;
        }
        m_givenUsed = true;
        return m_given;
    }
    if (m_interactive) {
        return askTerminal(question);
    }
    m_refusal = "共 " + std::to_string(question.lastPage) +
                " 页，超过35页：请用 --pages 起始页-结尾页 指定本次列出的页码（间隔不超过35页）";
    return std::nullopt;
}

std::optional<itemlist::PageRange> TerminalRange::askTerminal(const itemlist::PageRangeQuestion& question) {
    printPrompt(question.caption + "\n" + question.text);
    if (!question.message.empty()) {
        printPrompt(question.message + "\n");
    }
    printPrompt("共 " + std::to_string(question.lastPage) + " 页。从-至（如 1-35）：");
    std::string line;
    // Each bad line reprompts, so only end of input or a parsed range leaves the loop.
    while (std::getline(std::cin, line)) {
        if (std::optional<itemlist::PageRange> range = parsePageRange(line)) {
            return range;
        }
        printPrompt("起始页或结束页输入有误！请修改！\n从-至（如 1-35）：");
    }
    m_refusal = "未输入页码范围";
    return std::nullopt;
}

} // namespace fenwright::cli
