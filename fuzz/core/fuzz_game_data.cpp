// Any bytes as a saved game: either refused, or read into a record that writes back as the same document,
// whose site types all have digits and whose numbers are all within what a game can reach.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/game_record.h"
#include "core/json_document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto doc = spectra::decodeDocument(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!doc) return 0;
    const auto record = spectra::parseGameRecord(*doc);
    if (!record) return 0;
    if (record->TileStacks.size() != 25 || record->DropSiteTypes.size() != 11) std::abort();
    const std::string digits = spectra::siteStringOf(record->DropSiteTypes);
    if (digits.size() != 11 || digits.find_first_not_of("01234") != std::string::npos) std::abort();
    const spectra::GameLimits& limits = spectra::gameLimits();
    const spectra::PublicRecord& pub = record->Public;
    if (pub.TotalScore > limits.score || pub.TotalGameTime > limits.milliseconds) std::abort();
    if (pub.Words.size() > static_cast<std::size_t>(limits.tiles)) std::abort();
    for (const auto& word : pub.Words)
        if (word.Value > limits.wordValue || word.GameTimeWhenCreated > limits.milliseconds) std::abort();
    if (pub.Statistics.TotalWords > limits.tiles || pub.Statistics.TotalCharacters > limits.tiles)
        std::abort();
    const auto reread = spectra::parseGameRecord(spectra::toJson(*record));
    if (!reread || !(*reread == *record)) std::abort();
    return 0;
}
