#include "model/item_record.h"

namespace fenwright::model {

void dropWorkingDocuments(ItemRecord& record) {
    for (std::string ItemRecord::*document :
         {&ItemRecord::pageText, &ItemRecord::dynamicText, &ItemRecord::mobileDetailText, &ItemRecord::propsText,
          &ItemRecord::salePidVids, &ItemRecord::brandValue, &ItemRecord::categoryData}) {
        std::string().swap(record.*document);
    }
}

} // namespace fenwright::model
