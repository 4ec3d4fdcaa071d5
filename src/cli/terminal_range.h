#pragma once

#include "itemlist/page_range.h"

#include <optional>
#include <string>

namespace fenwright::cli {

// Answers the page-range question of a crawl on the command line: the --pages range when one was given,
// else a range typed on the terminal, else nothing. Remembers why it gave up.
class TerminalRange {
public:
    TerminalRange(std::optional<itemlist::PageRange> given, bool interactive);

    std::optional<itemlist::PageRange> ask(const itemlist::PageRangeQuestion& question);
    // The GBK text to print when the crawl did not start for want of a range.
    const std::string& refusal() const { return m_refusal; }

private:
    std::optional<itemlist::PageRange> askTerminal(const itemlist::PageRangeQuestion& question);

    std::optional<itemlist::PageRange> m_given;
    bool m_interactive;
    bool m_givenUsed = false;
    std::string m_refusal;
};

// "START-END" (or "START END") as a range; std::nullopt when it is not two whole numbers.
std::optional<itemlist::PageRange> parsePageRange(const std::string& text);

} // namespace fenwright::cli
