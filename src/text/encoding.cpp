/*
 * Converts text between UTF-16 and the UTF-8, GBK and Big5 code pages with ICU converters, and
 * maps traditional Chinese characters to simplified ones with an ICU transliterator. Each thread
 * opens its own converters and transliterator on first use and keeps them; converterFor resets a
 * converter before each use. Decoding the Chinese code pages turns bad bytes into '?', encoding
 * turns characters the code page lacks into '?', and big5ToGbk alone stops at the first such
 * character instead. toSimplifiedChinese caches each character's mapping per thread.
 */
#include "text/encoding.h"

#include <memory>
#include <unicode/translit.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/unistr.h>
#include <unordered_map>

namespace fenwright::text {
namespace {

// Deleter that lets unique_ptr close an ICU converter.
struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// The three code pages named in encoding.h map to ICU converter names; any other code page gives
// null, and every conversion with it returns empty text.
const char* converterName(int codePage) {
    switch (codePage) {
    case kCodePageUtf8:
        return "UTF-8";
    case kCodePageGbk:
        return "windows-936-2000";
    case kCodePageBig5:
        return "windows-950-2000";
    default:
        return nullptr;
    }
}

// Undecodable bytes of the Chinese code pages read as '?', as the Windows conversion does.
void questionMarkToUnicode(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                           UConverterCallbackReason reason, UErrorCode* error) {
    // Only unassigned, illegal and irregular input is replaced; reasons above UCNV_IRREGULAR
    // (reset, close, clone) are left to ICU.
    if (reason > UCNV_IRREGULAR) {
        return;
    }
    *error = U_ZERO_ERROR;
    const UChar questionMark = u'?';
    ucnv_cbToUWriteUChars(args, &questionMark, 1, 0, error);
}

ConverterPtr openConverter(int codePage) {
    const char* name = converterName(codePage);
    if (name == nullptr) {
        return nullptr;
    }
    UErrorCode error = U_ZERO_ERROR;
    ConverterPtr converter(ucnv_open(name, &error));
    // A converter that fails to open is null, so conversions in that code page give empty text.
    if (U_FAILURE(error)) {
        return nullptr;
    }
    // '?' is the substitute for characters the code page cannot hold when encoding.
    ucnv_setSubstChars(converter.get(), "?", 1, &error);
    if (codePage != kCodePageUtf8) {
        // The UTF-8 converter keeps ICU's default decoding callback; only GBK and Big5 get the '?'
        // callback.
        ucnv_setToUCallBack(converter.get(), questionMarkToUnicode, nullptr, nullptr, nullptr, &error);
    }
    return converter;
}

// Converters are not thread-safe: every thread keeps its own, opened on first use.
UConverter* converterFor(int codePage) {
    // Each converter is opened at the first call on a thread and lives as long as the thread; one
    // that failed to open stays null for that thread.
    thread_local ConverterPtr utf8 = openConverter(kCodePageUtf8);
    thread_local ConverterPtr gbk = openConverter(kCodePageGbk);
    thread_local ConverterPtr big5 = openConverter(kCodePageBig5);
    UConverter* converter = codePage == kCodePageUtf8   ? utf8.get()
                            : codePage == kCodePageGbk  ? gbk.get()
                            : codePage == kCodePageBig5 ? big5.get()
                                                        : nullptr;
    if (converter != nullptr) {
        // Reset drops any state left by the thread's previous conversion, since the same converter
        // serves every call on the thread.
        ucnv_reset(converter);
    }
    return converter;
}

// Encodes until the end or, when stopAtUnmappable, until the first character the code page cannot hold.
std::string encode(std::u16string_view wide, int codePage, bool stopAtUnmappable) {
    UConverter* converter = converterFor(codePage);
    if (converter == nullptr || wide.empty()) {
        return {};
    }
    UErrorCode error = U_ZERO_ERROR;
    // The stop callback holds only for this call and is put back to substitution afterwards, so
    // later calls on the thread substitute '?' again.
    if (stopAtUnmappable) {
        ucnv_setFromUCallBack(converter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
    }
    // Room for the worst case, ucnv_getMaxCharSize bytes per UTF-16 unit plus slack; e.g. with 3
    // bytes per unit, 10 units get 34 bytes.
    std::string out(wide.size() * static_cast<std::size_t>(ucnv_getMaxCharSize(converter)) + 4, '\0');
    char* target = out.data();
    const UChar* source = wide.data();
    // The whole input is passed as the final chunk; with the stop callback the conversion ends at
    // the first unmappable character, and target marks how far it got.
    ucnv_fromUnicode(converter, &target, out.data() + out.size(), &source, wide.data() + wide.size(), nullptr, true,
                     &error);
    // Cut to the bytes actually written.
    out.resize(static_cast<std::size_t>(target - out.data()));
    if (stopAtUnmappable) {
        UErrorCode restore = U_ZERO_ERROR;
        ucnv_setFromUCallBack(converter, UCNV_FROM_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr, &restore);
    }
    return out;
}

std::u16string upToZero(std::u16string_view wide) {
    // Text before the first zero unit; with none, find gives npos and substr keeps all of it.
    return std::u16string(wide.substr(0, wide.find(u'\0')));
}

// The simplified form of one character; the character itself when there is no single GBK character for it.
char16_t simplifiedCharacter(char16_t traditional) {
    // Created once per thread; if ICU cannot create it, the lambda gives null and every character
    // then maps to itself.
    thread_local std::unique_ptr<icu::Transliterator> transliterator = [] {
        UErrorCode error = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> created(
            icu::Transliterator::createInstance("Traditional-Simplified", UTRANS_FORWARD, error));
        return U_FAILURE(error) ? nullptr : std::move(created);
    }();
    if (!transliterator) {
        return traditional;
    }
    icu::UnicodeString text(traditional);
    transliterator->transliterate(text);
    // Only a single-unit result that differs is kept, and only when it encodes as exactly two GBK
    // bytes; an ASCII result or one GBK lacks (which would become a one-byte '?') falls back to
    // the character itself.
    if (text.length() != 1 || text[0] == traditional) {
        return traditional;
    }
    const char16_t simplified = text[0];
    const std::string encoded = fromWide(std::u16string_view(&simplified, 1), kCodePageGbk);
    return encoded.size() == 2 ? simplified : traditional;
}

} // namespace

std::u16string toWide(std::string_view text, int codePage) {
    UConverter* converter = converterFor(codePage);
    if (converter == nullptr || text.empty()) {
        return {};
    }
    // One UTF-16 unit per input byte plus one spare.
    std::u16string out(text.size() + 1, u'\0');
    UChar* target = out.data();
    const char* source = text.data();
    UErrorCode error = U_ZERO_ERROR;
    ucnv_toUnicode(converter, &target, out.data() + out.size(), &source, text.data() + text.size(), nullptr, true,
                   &error);
    // Cut to the units actually written.
    out.resize(static_cast<std::size_t>(target - out.data()));
    return out;
}

std::string fromWide(std::u16string_view wide, int codePage) {
    // The input is cut at its first zero unit and unmappable characters become '?', as the stop
    // flag is false.
    return encode(wide.substr(0, wide.find(u'\0')), codePage, false);
}

std::string utf8ToGbk(std::string_view utf8) {
    return fromWide(toWide(utf8, kCodePageUtf8), kCodePageGbk);
}

std::string gbkToUtf8(std::string_view gbk) {
    return fromWide(toWide(gbk, kCodePageGbk), kCodePageUtf8);
}

std::string big5ToGbk(std::string_view big5) {
    // Decoded Big5 is cut at its first zero unit and then encoded with the stop callback, so the
    // result ends before the first character GBK cannot hold.
    return encode(upToZero(toWide(big5, kCodePageBig5)), kCodePageGbk, true);
}

std::string toSimplifiedChinese(std::string_view gbk) {
    // Character by character, as the locale mapping does, so the length stays; each mapping is worked out once
    // per thread because the transliterator is slow.
    thread_local std::unordered_map<char16_t, char16_t> simplifiedOf;
    std::u16string wide = toWide(gbk, kCodePageGbk);
    for (char16_t& unit : wide) {
        // ASCII units are left as they are.
        if (unit < 0x80) {
            continue;
        }
        // A miss works the mapping out once with simplifiedCharacter and stores it, so each
        // character meets the transliterator at most once per thread.
        const auto known = simplifiedOf.find(unit);
        unit = known != simplifiedOf.end() ? known->second
                                           : simplifiedOf.emplace(unit, simplifiedCharacter(unit)).first->second;
    }
    return fromWide(wide, kCodePageGbk);
}

std::string big5ToSimplifiedGbk(std::string_view big5) {
    // Traditional characters that GBK can hold survive big5ToGbk and are then mapped.
    return toSimplifiedChinese(big5ToGbk(big5));
}

} // namespace fenwright::text
