#include "model/item_record.h"

#include <utility>

namespace fenwright::model {

// Whatever is not a kept text is a working document, so a document added to ItemRecord is dropped too.
void dropWorkingDocuments(ItemRecord& record) {
    ItemRecord kept;
    for (const RecordText& text : kRecordTexts) {
        kept.*text.member = std::move(record.*text.member);
    }
    kept.isMall = record.isMall;
    record = std::move(kept);
}

} // namespace fenwright::model
