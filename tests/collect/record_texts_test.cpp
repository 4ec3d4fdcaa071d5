#include "collect/item_work.h"
#include "collect/journal_codec.h"
#include "model/item_record.h"
#include "model/package_columns.h"
#include "package/csv_reader.h"
#include "package/package_header.h"
#include "package/row_builder.h"

#include <gtest/gtest.h>

namespace fenwright::collect {
namespace {

// Every kept text holds its own name, so a text read from the wrong member shows which one it was.
model::ItemRecord recordOfNames() {
    model::ItemRecord record;
    for (const model::RecordText& text : model::kRecordTexts) {
        record.*text.member = "<" + std::string(text.name) + ">";
    }
    record.isMall = true;
    return record;
}

// The order of the texts in a journal entry as journals already on disk hold them.
constexpr std::string_view kJournalOrder[] = {
    "title",         "cid",         "seller_cids",   "location_state",   "location_city",    "price",
    "num",           "valid_thru",  "freight_payer", "post_fee",         "ems_fee",          "express_fee",
    "has_warranty",  "list_time",   "modified",      "upload_fail_msg",  "features",         "item_size",
    "item_weight",   "outer_id",    "num_id",        "qualification",    "skuProps",         "cateProps",
    "inputPids",     "inputValues", "propAlias",     "input_custom_cpv", "foodparame",       "description",
    "wireless_desc", "subtitle",    "picture",       "itemId",           "descriptionFolder"};

void putNumber(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out += static_cast<char>((value >> shift) & 0xFFu);
    }
}

TEST(RecordTexts, EveryKeptTextComesBackFromTheJournal) {
    const model::ItemRecord record = recordOfNames();
    const DecodedJournal journal =
        decodeJournal(encodeHeader({"list.txt", "/pkg/a.csv", model::PackageLayout::Assistant5, {}, {}, 1, {}, 2}) +
                      encodeEntry(7, record, {"x.tbi"}));
    ASSERT_EQ(journal.entries.size(), 1u);
    const model::ItemRecord& back = journal.entries[0].record;
    for (const model::RecordText& text : model::kRecordTexts) {
        EXPECT_EQ(back.*text.member, record.*text.member) << text.name;
    }
    EXPECT_TRUE(back.isMall);
}

// Journals written before stay readable: the entry's bytes are the texts in the order they always had, then the
// stored names and what the row went without.
TEST(RecordTexts, AJournalEntryKeepsItsByteFormat) {
    std::string payload(1, '\x02');
    putNumber(payload, 7);
    putNumber(payload, 1);
    putNumber(payload, static_cast<std::uint32_t>(std::size(kJournalOrder)));
    for (const std::string_view name : kJournalOrder) {
        putNumber(payload, static_cast<std::uint32_t>(name.size() + 2));
        payload += "<" + std::string(name) + ">";
    }
    putNumber(payload, 0);
    putNumber(payload, 0); // what the row went without, from the second format on
    const std::string entry = encodeEntry(7, recordOfNames(), {});
    ASSERT_GT(entry.size(), 8u);
    EXPECT_EQ(entry.substr(8), payload);
}

// A column keyed by a record text writes that text: the key alone wires the column to its field.
TEST(RecordTexts, AColumnNamedAfterARecordTextWritesThatText) {
    const model::ItemRecord record = recordOfNames();
    for (const auto layout : {model::PackageLayout::Assistant5, model::PackageLayout::Assistant4}) {
        const auto columns = model::packageColumns(layout);
        const auto rows =
            testing::readCsv(package::packageHeader(layout) + package::buildRow(record, layout, "mall.sim.test"));
        ASSERT_EQ(rows.back().size(), columns.size());
        int fromRecord = 0;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (columns[i].field != nullptr) {
                EXPECT_EQ(rows.back()[i], "<" + std::string(columns[i].key) + ">") << columns[i].key;
                ++fromRecord;
            }
        }
        EXPECT_GT(fromRecord, 0);
    }
}

// The row an item's outcome carries is every kept text of its work; the documents stay behind with the work.
TEST(RecordTexts, TheRowOfAnOutcomeKeepsEveryKeptText) {
    ItemWork work;
    static_cast<model::ItemRecord&>(work) = recordOfNames();
    work.pageText = "page";
    work.dynamicText = "dynamic";
    work.categoryData = "category";
    const ItemOutcome outcome = outcomeOf(std::move(work));
    ASSERT_EQ(outcome.kind, OutcomeKind::Finished);
    for (const model::RecordText& text : model::kRecordTexts) {
        EXPECT_EQ(outcome.row.*text.member, "<" + std::string(text.name) + ">") << text.name;
    }
    EXPECT_TRUE(outcome.row.isMall);
}

} // namespace
} // namespace fenwright::collect
