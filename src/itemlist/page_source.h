#pragma once

#include <string>

namespace fenwright::itemlist {

// Where the intake and the crawls get their pages: the request operations with the address alone.
// Tests give a scripted source.
class PageSource {
public:
    virtual ~PageSource() = default;
    // `fetchPage` with every parameter but the address at its default: the body bytes.
    virtual std::string fetchPage(const std::string& address) = 0;
    // `fetchPageCom` with the address alone: the body bytes.
    virtual std::string fetchPageCom(const std::string& address) = 0;
};

// The real request operations.
class WebPageSource : public PageSource {
public:
    std::string fetchPage(const std::string& address) override;
    std::string fetchPageCom(const std::string& address) override;
};

} // namespace fenwright::itemlist
