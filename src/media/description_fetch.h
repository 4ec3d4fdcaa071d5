#pragma once

#include "media/media_failure.h"

#include <string>
#include <vector>

namespace fenwright::media {

// What the description stage reads of an item.
struct DescriptionItem {
    std::string itemId;
    bool isMall = false;
    std::string pageText;
};

// The mobile-description options of the configuration tab, as the stage reads them.
struct MobileDescriptionOptions {
    bool removeMobile = false;   // "去除手机详情": the mobile description stays empty
    bool generateMobile = false; // "自动生成手机详情": ask the generating service when the item has none
};

// The plain-http addresses of the two mobile services ("http://h.m.taobao.com"); empty skips a service.
struct DescriptionServices {
    std::string mobileDetail;
    std::string mobileDesc;
};

struct DescriptionTexts {
    std::string subtitle;
    std::string description;   // raw text: the package writer alone escapes quotes
    std::string wireless_desc; // "<wapDesc>...</wapDesc>", or empty when the option removes it
    // One per text lost: a failed request, or an answer that is not the expected document (an error page with
    // status 200); an empty page list ("pages":[]) is an item without a mobile description, no loss.
    MediaFailures failures;
};

// The selling point, the PC description (a mall item's description script, else the mobile detail service's
// PC content) and the mobile description. A failed request or missing marker leaves its text empty; a mall page
// without a description address asks for nothing.
DescriptionTexts fetchDescription(const DescriptionItem& item, const MobileDescriptionOptions& options,
                                  const DescriptionServices& services);

} // namespace fenwright::media
