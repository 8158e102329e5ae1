// Any bytes as a document: decoding never fails hard, and whatever decodes encodes back to itself.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/json_document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto value = spectra::decodeDocument(text);
    if (!value) return 0;
    const auto again = spectra::decodeDocument(spectra::encodeDocument(*value));
    if (!again || *again != *value) std::abort();
    // The typed readers on whatever shape came out.
    for (const char* key : {"a", "seq", "TotalScore", ""}) {
        (void)spectra::readString(*value, key);
        (void)spectra::readBool(*value, key);
        (void)spectra::readNumber(*value, key);
        (void)spectra::readInteger(*value, key, 0, 100);
    }
    (void)spectra::asInteger(*value);
    return 0;
}
