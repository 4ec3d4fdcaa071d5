// The item page field extractors on any page bytes.
#include "collect/page_fields.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace fenwright::collect;
    const std::string page = pageTextFromBytes(std::string(reinterpret_cast<const char*>(data), size));
    decodeTitleEntities(extractTitle(page));
    extractCid(page);
    extractQualification(page);
    splitRegion(page.substr(0, 64));
    return 0;
}
