/*
 * Converts each name:value entry of propsText to pid:vid ids by querying the category data through
 * CategoryLookup. A Conversion holds the split entries and walks them in order, rewriting each
 * entry in place. Lookups that depend on a parent read what has been converted so far: a car
 * series needs its brand, a model year needs its series, and other child properties need an
 * already converted parent entry. Unresolved values become free-text entries with a pid from the
 * injected RandomPid and are prepended to inputPids and inputValues.
 */
#include "collect/property_ids.h"

#include "text/gbk_text.h"
#include "text/markers.h"

#include <random>
#include <vector>

namespace fenwright::collect {
namespace {

// This tail captures, with its leading colon, the vid of any value of the property named before
// it.
constexpr const char* kAnyValueTail = R"re(.*?","sort_order":.*?,"status":".*?","vid"(:\d*?)})re";

struct PidVid {
    std::string pid;
    std::string vid; // with its leading colon
};

// One item's conversion: the entries with what each has become so far, and the ids kept for the car cascade.
class Conversion {
public:
    // The empty piece after the trailing ";" is skipped later, because convertEntry needs a name
    // and a value.
    Conversion(ItemWork& record, const CategoryLookup& lookup, const RandomPid& randomPid)
        : m_record(record), m_lookup(lookup), m_randomPid(randomPid),
          m_entries(text::splitText(record.propsText, ";")) {}

    void run() {
        for (m_current = 0; m_current < m_entries.size(); ++m_current) {
            convertEntry(m_entries[m_current]);
        }
        // Entries cleared during conversion, such as sales properties and model names, are dropped
        // here.
        m_record.propsText = currentProps();
    }

private:
    // `propsText` as it stands: converted entries up to the current one, the rest as read.
    std::string currentProps() const {
        std::string props;
        for (const std::string& entry : m_entries) {
            if (!entry.empty()) {
                props += entry + ";";
            }
        }
        return props;
    }

    // Matches both the value alias and the property name. Group 1 is the pid and group 2 is the
    // vid.
    std::vector<text::PatternMatch> valueMatches(const std::string& name, const std::string& value) const {
        return m_lookup.find("name_alias\":\"" + value + "\",\"pid\":",
                             R"re((\d*?),"prop_name":")re" + CategoryLookup::literal(name) +
                                 R"re(","sort_order":.*?,"status":".*?","vid"(:\d*?)})re");
    }

    std::vector<text::PatternMatch> propertiesNamed(const std::string& name) const {
        return m_lookup.find("name\":\"" + name + "\",\"parent_pid\":", R"re(\d*?,"parent_vid":\d*?,"pid":(\d*?),)re");
    }

    std::string childPid(const std::string& name, const std::string& parentPid, const std::string& parentVid) const {
        return m_lookup.firstGroup("name\":\"" + name + "\",\"parent_pid\":" + parentPid + ",\"parent_vid\"" +
                                       parentVid + ",\"pid\":",
                                   R"re((\d*?),)re");
    }

    PidVid valueOfPid(const std::string& value, const std::string& pid) const {
        const std::vector<text::PatternMatch> matches =
            m_lookup.find("name_alias\":\"" + value + "\",\"pid\":",
                          "(" + CategoryLookup::literal(pid) +
                              R"re(),"prop_name":".*?","sort_order":.*?,"status":".*?","vid"(:\d*?)})re");
        return matches.empty() ? PidVid{} : PidVid{matches.front()[1], matches.front()[2]};
    }

    PidVid throughParents(const std::string& name, const std::string& value) const {
        std::string pid;
        for (const text::PatternMatch& parent :
             m_lookup.find("name\":\"" + name + "\",\"parent_pid\":", R"re((\d*?),)re")) {
            // The parent's vid is read from the entries converted so far. The loop stops at the
            // first parent that yields both a child pid and a parent vid. Otherwise the last pid
            // tried, which may be empty, is used.
            const std::string parentVid = text::textBetween(currentProps(), parent[1] + ":", ";");
            pid = childPid(name, parent[1], ":" + parentVid);
            if (!pid.empty() && !parentVid.empty()) {
                break;
            }
        }
        return valueOfPid(value, pid);
    }

    PidVid lookUp(const std::string& name, const std::string& value) const {
        const std::vector<text::PatternMatch> byValue = valueMatches(name, value);
        PidVid found = byValue.empty() ? PidVid{} : PidVid{byValue.front()[1], byValue.front()[2]};
        // A single unambiguous value match is taken at once. Several matches fall through to
        // resolving the property by name.
        if (!found.pid.empty() && byValue.size() == 1) {
            return found;
        }
        std::vector<text::PatternMatch> byName = propertiesNamed(name);
        // Weight falls back to the net-content properties when no property has its name.
        if ((byName.empty() || byName.front()[1].empty()) && name == "重量(g)") {
            byName = propertiesNamed("净含量");
        }
        // The car cascade uses the brand or series stored earlier in this run, so "汽车品牌" must
        // precede "车系", and "车系" must precede "年款".
        if (byName.size() >= 2 && (name == "车系" || name == "年款")) {
            const PidVid& parent = name == "车系" ? m_brand : m_series;
            return valueOfPid(value, childPid(name, parent.pid, parent.vid));
        }
        if (byName.size() > 1 && name != "书名") {
            return throughParents(name, value);
        }
        // With one property of this name, or a book title, the vid is the first value of that pid
        // matching the alias. The vid may be empty, which leads to free text.
        if (byName.size() == 1 || name == "书名") {
            const std::string pid = byName.empty() ? std::string() : byName.front()[1];
            return {pid, m_lookup.firstGroup("name_alias\":\"" + value + "\",\"pid\":" + pid + ",\"prop_name\":\"",
                                             kAnyValueTail)};
        }
        return found;
    }

    void joinBrand(const std::string& name, const std::string& value) {
        const std::string& brand = m_record.brandValue;
        // Without the brand pid, it is prepended with the value "brand;name;value". Otherwise the
        // pair is appended to each occurrence of the brand text.
        if (!text::containsText(m_record.inputPids, "20000")) {
            m_record.inputPids.insert(0, "20000,");
            m_record.inputValues.insert(0, brand + ";" + name + ";" + value + ",");
        } else if (!brand.empty()) {
            m_record.inputValues = text::replaceAll(m_record.inputValues, brand, brand + ";" + name + ";" + value);
        }
    }

    void convertEntry(std::string& entry) {
        const std::vector<std::string> parts = text::splitText(entry, ":");
        if (parts.size() < 2) {
            return;
        }
        const std::string& name = parts[0];
        // A value holding one colon survives. For example, "时间:10:30" gives "10:30".
        const std::string value = parts.size() > 2 ? parts[1] + ":" + parts[2] : parts[1];
        if (m_lookup.isSaleProperty(name)) {
            entry.clear();
            return;
        }
        const PidVid found = lookUp(name, value);
        // The brand value is kept even when it gets no vid, for joinBrand to use later.
        if (found.pid == "20000") {
            m_record.brandValue = value;
        }
        if (!found.vid.empty()) {
            entry = found.pid + found.vid;
            if (name == "汽车品牌") {
                m_brand = found;
            } else if (name == "车系") {
                m_series = found;
            }
            return;
        }
        // Entities are decoded only for values kept as free text.
        std::string text = text::replaceAll(value, "&lt;", "<");
        text = text::replaceAll(text, "&gt;", ">");
        text = text::replaceAll(text, "&quot;", "\"");
        // Model, item, set, series and product names leave the entry and join the brand's free
        // text instead.
        if (text::containsText(name, "型号") || text::containsText(name, "单品") || text::containsText(name, "套装") ||
            name == "系列" || name == "品名") {
            entry.clear();
            joinBrand(name, text);
            return;
        }
        // A pid found without a vid is kept. Otherwise a random free-text pid is drawn.
        const std::string pid = found.pid.empty() ? m_randomPid() : found.pid;
        entry = pid + ":" + kFreeTextVid;
        m_record.inputPids.insert(0, pid + ",");
        m_record.inputValues.insert(0, text + ",");
    }

    ItemWork& m_record;
    const CategoryLookup& m_lookup;
    const RandomPid& m_randomPid;
    std::vector<std::string> m_entries;
    std::size_t m_current = 0;
    PidVid m_brand;
    PidVid m_series;
};

} // namespace

std::string randomFreeTextPid() {
    // Each thread seeds its own generator, and the bounds are inclusive.
    thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<int> pid(99900000, 99999999);
    return std::to_string(pid(generator));
}

void convertPropertiesToIds(ItemWork& record, const CategoryLookup& lookup, const RandomPid& randomPid) {
    Conversion(record, lookup, randomPid).run();
}

} // namespace fenwright::collect
