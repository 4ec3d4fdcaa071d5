/*
 * Checks that PatternIndex::findAll returns exactly what a plain RegexSearch returns for the
 * escaped head followed by the tail pattern. The text is the GBK form of the dress category
 * document plus extra lines built for edge cases. It also checks escapeForPattern and the
 * case-insensitive containsLiteral.
 */
#include "marketsim/category_document.h"
#include "marketsim/showcase.h"
#include "text/encoding.h"
#include "text/pattern_index.h"
#include "text/regex.h"

#include <gtest/gtest.h>

// The indexed search must find exactly what the plain pattern search finds over the same text.
namespace fenwright::text {
namespace {

// This is the reference search. Matches are numbered from 1, and sub-match 0 comes first in each
// PatternMatch, then the groups, in the shape findAll is compared against.
std::vector<PatternMatch> plainSearch(const std::string& text, const std::string& head, const std::string& tail) {
    RegexSearch search;
    search.search(escapeForPattern(head) + tail, text);
    std::vector<PatternMatch> matches;
    for (int i = 1; i <= search.matchCount(); ++i) {
        PatternMatch& groups = matches.emplace_back();
        for (int j = 0; j <= search.subMatchCount(); ++j) {
            groups.push_back(search.subMatch(i, j));
        }
    }
    return matches;
}

// If no showcase model has kDressCategory, the document is empty and only the appended lines are
// searched.
std::string dressDocument() {
    for (const auto& model : marketsim::showcaseCategories()) {
        if (model.cid == marketsim::kDressCategory) {
            return utf8ToGbk(marketsim::categoryDocumentJson(model));
        }
    }
    return {};
}

TEST(PatternIndex, FindsWhatThePlainSearchFinds) {
    const std::string gbkBackslashTrail = "\x95\x5c"; // a GBK character whose second byte is a backslash
    // The appended lines supply what the category document lacks: an alias full of metacharacters,
    // a GBK character whose second byte is a backslash, and repeated quotes whose occurrences
    // overlap.
    const std::string document = dressDocument() + "\r\n{\"name_alias\":\"A.b(C)*\",\"pid\":9,\"note\":\"" +
                                 gbkBackslashTrail + "\"}\r\n{\"x\":\"q\"q\"q\"y\"}";
    const std::string valueTail = R"re((\d*?),"prop_name":"颜色分类","sort_order":.*?,"status":".*?","vid"(:\d*?)})re";
    const struct {
        const char* name;
        std::string head;
        std::string tail;
    } cases[] = {
        {"a value of a property", "name_alias\":\"红色\",\"pid\":", valueTail},
        {"case ignored", "NAME_ALIAS\":\"红色\",\"PID\":", valueTail},
        {"an escaped slash", "name_alias\":\"Nike\\/耐克\",\"pid\":", R"re((\d*?),)re"},
        {"a value that is not there", "name_alias\":\"紫色\",\"pid\":", valueTail},
        {"a property under two parents",
         "name\":\"款式\",\"parent_pid\":", R"re(\d*?,"parent_vid":\d*?,"pid":(\d*?),)re"},
        {"every brand value", "name_alias\":\"", R"re(([^{]*?)","pid":20000,)re"},
        {"the values of a pid", "pid\":1627207,\"prop_name\":\"",
         R"re(.*?","sort_order":.*?,"status":".*?","vid"(:\d*?)})re"},
        {"metacharacters taken literally", "name_alias\":\"a.b(c)*\",\"pid\":", R"re((\d+))re"},
        {"metacharacters that would match otherwise", "name_alias\":\"A.b(C)+", ""},
        {"a GBK character ending in a backslash", "note\":\"" + gbkBackslashTrail + "\"", "}"},
        {"no quote pair in the head", "sort_order", R"re(":(\d+))re"},
        {"overlapping occurrences of the head", "\"q\"", "q\""},
        {"a tail that does not compile", "name_alias\":\"", "(["},
        {"a tail that crosses a line break", "name_alias\":\"A.b(C)*\"", R"re([\s\S]*?"x")re"},
    };
    // One index is built and reused for every case.
    const PatternIndex index(document);
    for (const auto& c : cases) {
        // The whole vectors are compared, so order and every group must agree.
        EXPECT_EQ(index.findAll(c.head, c.tail), plainSearch(document, c.head, c.tail)) << c.name;
    }
    // This guard catches both searches agreeing only because they found nothing.
    EXPECT_FALSE(index.findAll("name_alias\":\"红色\",\"pid\":", valueTail).empty());
}

TEST(PatternIndex, EscapesEveryMetacharacterAndKeepsGbkCharactersWhole) {
    // Every metacharacter gets a backslash, while "/" stays as it is.
    EXPECT_EQ(escapeForPattern(R"(a.b*c+d?e|f(g)h[i]j{k}l^m$n\o/p)"),
              R"(a\.b\*c\+d\?e\|f\(g\)h\[i\]j\{k\}l\^m\$n\\o/p)");
    // The backslash that is the character's second byte is not doubled; only the following "." is
    // escaped.
    EXPECT_EQ(escapeForPattern("\x95\x5c."), "\x95\x5c\\.");
}

TEST(PatternIndex, ContainsLiteralIgnoresCase) {
    const PatternIndex index("{\"Is_Sale_Prop\":true,\"name\":\"颜色\"}");
    EXPECT_TRUE(index.containsLiteral("\"is_sale_prop\":TRUE,\"name\":\"颜色\""));
    // "颜色分类" is absent, so only a literal that is present is reported.
    EXPECT_FALSE(index.containsLiteral("\"name\":\"颜色分类\""));
}

} // namespace
} // namespace fenwright::text
