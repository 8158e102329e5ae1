// Any bytes as the service's reply for a top-100 list or a day's list, the one parser that reads
// the network: every row kept is one the lists can show, never more than a hundred of them.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "scenes/highscores/top_list.h"

namespace {

namespace hs = spectra::scenes::highscores;

// A name as the lists draw it: whole UTF-8, no control characters.
bool isShowable(std::string_view name) {
    for (std::size_t i = 0; i < name.size();) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c == 0x7F) return false;
        const std::size_t length = c < 0x80           ? 1
                                   : (c >> 5) == 0x6  ? 2
                                   : (c >> 4) == 0xE  ? 3
                                   : (c >> 3) == 0x1E ? 4
                                                      : 0;
        if (length == 0 || i + length > name.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(name[i + k]) & 0xC0) != 0x80) return false;
        }
        i += length;
    }
    return true;
}

void check(const std::vector<hs::ScoreRow>& rows) {
    if (rows.size() > hs::MAX_ONLINE_ROWS) std::abort();
    int position = 0;
    for (const hs::ScoreRow& row : rows) {
        if (!(row.Score >= 0 && row.Score <= hs::MAX_ONLINE_SCORE) ||
            row.Score != static_cast<double>(static_cast<std::int64_t>(row.Score)))
            std::abort();
        if (!(row.PlayTime >= 0 && row.PlayTime <= hs::MAX_PLAY_TIME_MS)) std::abort();
        if (!isShowable(row.Name)) std::abort();
        const hs::RowTexts texts = hs::rowTexts(++position, row);
        if (texts.name.size() > hs::NAME_BYTES || !isShowable(texts.name)) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    if (const auto list = hs::parseTopList(body)) check(list->Ranks);
    if (const auto day = hs::parseDayList(body)) check(day->Ranks);
    return 0;
}
