// The statistics rows and the best word's tiles.
#include "scenes/gameover/game_over_content.h"

#include "core/constants.h"
#include "core/utility.h"

namespace spectra::scenes::gameover {

std::vector<std::optional<StatisticsRow>> statisticsRows(const PublicRecord& record) {
    const GameStatistics& s = record.Statistics;
    std::vector<std::optional<StatisticsRow>> rows;
    auto count = [&rows](const char* label, int value) {
        rows.push_back(StatisticsRow{label, std::to_string(value)});
    };
    auto gap = [&rows] { rows.push_back(std::nullopt); };

    count("Words Created", s.TotalWords);
    count("Characters Remaining", Constants::TileCount - s.TotalCharacters);
    gap();
    count("Total Matching", s.TotalMatching);
    count("Total Alternating", s.TotalAlternating);
    count("Total Two + Two", s.TotalTwoPlusTwo);
    count("Total Unique", s.TotalUnique);
    gap();
    count("Total Blues Used", s.TotalBlue);
    count("Total Reds Used", s.TotalRed);
    count("Total Greens Used", s.TotalGreen);
    count("Total Yellows Used", s.TotalYellow);
    count("Total Purples Used", s.TotalPurple);
    gap();
    for (int length = 2; length <= MAX_WORD_LENGTH; ++length) {
        count((std::to_string(length) + " Letter Words").c_str(),
              s.TotalLetterWords[static_cast<std::size_t>(length)]);
    }
    // A game that reaches this screen scored, so it has a word; a record that says otherwise shows 0.
    const double perWord = s.TotalWords > 0 ? record.TotalGameTime / s.TotalWords : 0;
    rows.push_back(StatisticsRow{"Average Time", utility::FormatTime(perWord)});
    return rows;
}

std::vector<kit::TileOptions> bestWordTiles(const PublicRecord& record) {
    std::vector<kit::TileOptions> tiles;
    const auto& best = record.Statistics.BestWord;
    if (!best) return tiles;
    for (std::size_t i = 0; i < best->Word.size(); ++i) {
        kit::TileOptions tile;
        tile.type = kit::TileKind::Tile;
        tile.character = std::string(1, best->Word[i]);
        // A pattern or modifier string shorter than the word draws the rest purple and unmarked.
        if (i < best->Pattern.size()) tile.color = colorFromInitial(best->Pattern[i]);
        const char digit = i < best->TileModifiers.size() ? best->TileModifiers[i] : '0';
        tile.siteState = siteFromDigit(digit).value_or(SiteType::Normal);
        tile.showShadow = false;
        tile.tileState = kit::TileState::Rest;
        tiles.push_back(std::move(tile));
    }
    return tiles;
}

std::string dailyPlaceText(const PublicRecord& record, const services::SubmitAnswer& answer) {
    if (!record.Day || record.Practice) return "";
    // Without a service there is no day's list to miss; a service that did not take the game is said.
    if (!answer.answered) return answer.kept ? KEPT_DAILY_TEXT : answer.sent ? NOT_TAKEN_TEXT : "";
    if (!answer.dailyRank) return NO_DAY_LIST_TEXT;
    // A replayed game goes unranked only when the service's date is too far from the deal's.
    if (*answer.dailyRank == 0) return answer.verified.value_or(false) ? OTHER_DAY_TEXT : NOT_REPLAYED_TEXT;
    std::string text = "Your game is " + utility::Ordinal(*answer.dailyRank);
    if (answer.dailyPlayers && *answer.dailyPlayers >= *answer.dailyRank) {
        text += " of " + std::to_string(*answer.dailyPlayers);
    }
    return text + " on today's deal.";
}

std::string challengePlaceText(const PublicRecord& record, const services::SubmitAnswer& answer) {
    if (!record.Seed || answer.challenge.empty() || !answer.challengeRank || *answer.challengeRank == 0) return "";
    std::string place = utility::Ordinal(*answer.challengeRank);
    if (answer.challengePlayers && *answer.challengePlayers >= *answer.challengeRank)
        place += " of " + std::to_string(*answer.challengePlayers);
    // The deal was this device's own: it ranks on the online lists as ever, said by the lists.
    if (answer.ranked.value_or(false)) return "";
    return "Your game is " + place + " on this challenge's list. A challenge's games rank on its own list only.";
}

}  // namespace spectra::scenes::gameover
