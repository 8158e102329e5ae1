// Dealing, the site-type drawing and the save file of the running game.
#include "core/game_data.h"

#include "core/constants.h"
#include "core/daily_deal.h"
#include "core/move_log.h"

namespace spectra {

// Starts a game from one of three sources (a fresh random deal, a day or an issued seed), draws
// its column of site types, and saves or restores the whole record. Each start fills in the board
// and the public record first and draws the column last, because that draw reads the record to
// choose between a fixed column and a random one. The site types are held twice, as a list in Data
// and as digits in SiteString, and the two are replaced together.
GameData::GameData(FileManager& files, const Clock& clock, RandomSource& random)
    : files_(files), clock_(clock), random_(random) {}

void GameData::seedFromClock() {
    random_.seed(static_cast<std::uint32_t>(clock_.unixSeconds()));
}

std::vector<TileStack> dealTiles(RandomSource& random) {
    std::vector<char> pool = Constants::Distribution();
    std::vector<TileStack> stacks;
    for (int drawn = 0; !pool.empty(); ++drawn) {
        const int pick = random.whole(static_cast<int>(pool.size()));
        const auto at = pool.begin() + (pick - 1);
        // The letter is copied into the tile here because erasing it from the pool below
        // invalidates the iterator.
        const BoardTile tile{TILE_COLORS[static_cast<std::size_t>(random.whole(5) - 1)], *at};
        if (drawn % STACK_HEIGHT == 0) stacks.emplace_back();
        stacks.back().push_back(tile);
        pool.erase(at);
    }
    return stacks;
}

std::string drawSiteDigits(RandomSource& random) {
    std::string digits;
    int bonusCount = 0;
    bool wordBonusAllowed = true;
    for (int site = 1; site <= SITE_COUNT; ++site) {
        const double r = random.real();
        int type = 0;
        // One number is drawn per site even after two bonuses are placed, so a column uses
        // SITE_COUNT draws. If sites 1 and 2 draw 0.85 and 0.93 they become 1 and 2, and the rest
        // are 0.
        if (r <= 0.8 || bonusCount == 2) {
            type = 0;
        } else if (r <= 0.9) {
            type = 1;
        } else if (r <= 0.95) {
            type = 2;
        } else if (wordBonusAllowed) {
            // A draw of 0.97 gives 3 and 0.995 gives 4. Either closes this branch, so a later draw
            // above 0.95 stays 0 and does not count as a bonus.
            type = r <= 0.99 ? 3 : 4;
            wordBonusAllowed = false;
        }
        if (type != 0) ++bonusCount;
        digits += static_cast<char>('0' + type);
    }
    return digits;
}

void GameData::NewGame() {
    seedFromClock();
    Data.TileStacks = dealTiles(random_);
    // Each start leaves one of Deal, Day and Seed set, because parseMoveLogStart refuses a record
    // with two.
    Data.Public.Deal = Data.TileStacks;
    Data.Public.Day.reset();
    Data.Public.Seed.reset();
    RandomizeDropSiteTypes();
}

void GameData::NewIssuedGame(std::uint64_t seed) {
    Data.TileStacks = seededStacks(seed);
    Data.Public.Deal.reset();
    Data.Public.Day.reset();
    Data.Public.Seed = seed;
    RandomizeDropSiteTypes();
}

void GameData::NewDailyGame(std::string_view day) {
    Data.TileStacks = dailyStacks(day);
    Data.Public.Deal.reset();
    Data.Public.Seed.reset();
    Data.Public.Day = std::string(day);
    RandomizeDropSiteTypes();
}

void GameData::RandomizeDropSiteTypes() {
    if (auto column = fixedColumn(Data.Public, Data.Public.Words.size())) {
        setSites(std::move(*column));
        return;
    }
    seedFromClock();
    setSites(drawSiteDigits(random_));
}

void GameData::setSites(std::string digits) {
    Data.DropSiteTypes.clear();
    for (const char digit : digits)
        Data.DropSiteTypes.push_back(siteFromDigit(digit).value_or(SiteType::Normal));
    SiteString = std::move(digits);
}

bool GameData::Save() const {
    return files_.SaveFile(SaveFileName, toJson(Data));
}

bool GameData::Load() {
    const auto document = files_.LoadFile(SaveFileName, true);
    auto record = document ? parseGameRecord(*document) : std::nullopt;
    if (!record) {
        // Out of the way of the next save, which would write another game over it.
        if (files_.FileExists(SaveFileName))
            files_.SetAside(SaveFileName, SetAsideStem, FileManager::Aside::Move);
        return false;
    }
    // Taken before the move below, which empties the record's list.
    SiteString = siteStringOf(record->DropSiteTypes);
    Data = std::move(*record);
    return true;
}

void GameData::RemoveSave() const {
    files_.DeleteFile(SaveFileName);
}

}  // namespace spectra
