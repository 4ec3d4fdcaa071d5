/*
 * Doubles every double quote so that description text can sit inside quoted CSV fields.
 */
#include "media/content_quote.h"

#include "web/gbk_text.h"

namespace fenwright::media {

std::string withContentQuotes(std::string_view text) {
    return web::replaceAll(text, "\"", kContentQuote);
}

} // namespace fenwright::media
