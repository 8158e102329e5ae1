// Any bytes as a submission body: refused as a bad request, or decoded and judged. A judged game
// is accepted only if its decoded record survives a second judgement unchanged, and a refusal
// always says why.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

#include "core/dictionary_helper.h"
#include "core/game_record.h"
#include "core/record_verifier.h"
#include "server/submission.h"

namespace {
const spectra::DictionaryHelper& words() {
    static const spectra::DictionaryHelper dictionary = [] {
        spectra::DictionaryHelper d;
        if (!d.LoadFile(std::string(SPECTRA_SOURCE_ASSETS) + "/dictionary/en-us.txt")) std::abort();
        return d;
    }();
    return dictionary;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto decoded =
        spectra::server::decodeSubmission(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!decoded.submission) {
        if (decoded.error.empty()) std::abort();
        return 0;
    }
    const spectra::RecordVerifier verifier(words());
    const auto verdict = verifier.verify(decoded.submission->name, decoded.submission->gameData);
    if (verdict.accepted != verdict.reason.empty()) std::abort();
    if (!verdict.accepted) return 0;
    if (!verdict.record) std::abort();
    const auto again = verifier.verify(decoded.submission->name, spectra::toJson(*verdict.record));
    if (!again.accepted || !again.record || !(*again.record == *verdict.record)) std::abort();
    (void)spectra::server::gameKey(decoded.submission->gameData);
    return 0;
}
