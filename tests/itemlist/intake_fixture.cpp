/*
 * Sets up the fixture for intake and crawl tests. The constructor fills fake host names and
 * attaches the recording sink to the log, and the destructor detaches it. context() packs the
 * list, log, pages, hosts, range ask and crawl progress into one IntakeContext. messages() reads
 * back what the log recorded.
 */
#include "intake_fixture.h"

namespace fenwright::itemlist::testing {

IntakeFixture::IntakeFixture() {
    hosts.item = "http://item.test";
    hosts.mallItem = "http://mall.test";
    hosts.affiliate = "http://union.test";
    log.addSink(&sink);
}

IntakeFixture::~IntakeFixture() {
    log.removeSink(&sink);
}

IntakeContext IntakeFixture::context() {
    return IntakeContext{list, log, pages, hosts, askRange, crawlProgress, {}};
}

std::vector<std::string> IntakeFixture::messages() const {
    std::vector<std::string> result;
    for (const std::string& text : sink.texts()) {
        EXPECT_TRUE(text.ends_with("\r\n")) << text;
        const std::size_t start = text.find("  ");
        // Keeps the text from its first double space up to, but not including, the final two
        // characters. For example, "t  done\r\n" has size 9 and start 1, so it gives "  done".
        result.push_back(text.substr(start, text.size() - 2 - start));
    }
    return result;
}

std::vector<std::string> IntakeFixture::idsInList() const {
    std::vector<std::string> ids;
    for (const ItemRow& row : list.rows()) {
        ids.push_back(row.id);
    }
    return ids;
}

std::string shopPage(const std::string& pager, const std::vector<int>& ids) {
    std::string page = "<html><meta charset=GBK>共搜索到<span> 42 </span>个符合条件的商品。" + pager + "排序\n";
    for (int id : ids) {
        page += "<a class=\"item-name\" href=\"//item.test/item.htm?id=" + std::to_string(id) + "\">宝贝" +
                std::to_string(id) + "</a><span class=\"c-price\">" + std::to_string(id) + ".00</span>\n";
    }
    return page + "到第<input>页</html>";
}

} // namespace fenwright::itemlist::testing
