#include "text/page_text.h"

#include "text/encoding.h"
#include "text/gbk_text.h"

#include <algorithm>

namespace fenwright::text {

bool declaresGbkCharset(std::string_view bytes) {
    // a GBK page that writes its declaration in lower case must not be decoded as UTF-8: that garbles every title
    return containsText(bytes, "charset=\"gbk", true) || containsText(bytes, "charset=gbk", true);
}

std::string pageTextFromBody(std::string_view body) {
    std::string text(body);
    std::replace(text.begin(), text.end(), '\0', ' ');
    if (declaresGbkCharset(text)) {
        return text;
    }
    return utf8ToGbk(text);
}

} // namespace fenwright::text
