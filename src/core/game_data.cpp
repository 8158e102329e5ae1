// Dealing, the site-type drawing and the save file of the running game.
#include "core/game_data.h"

#include "core/constants.h"

namespace spectra {

GameData::GameData(FileManager& files, const Clock& clock, RandomSource& random)
    : files_(files), clock_(clock), random_(random) {}

void GameData::seedFromClock() {
    random_.seed(static_cast<std::uint32_t>(clock_.unixSeconds()));
}

void GameData::NewGame() {
    std::vector<char> pool = Constants::Distribution();
    seedFromClock();
    Data.TileStacks.clear();
    for (int drawn = 0; !pool.empty(); ++drawn) {
        const int pick = random_.whole(static_cast<int>(pool.size()));
        const auto at = pool.begin() + (pick - 1);
        const BoardTile tile{std::string(Constants::TileColor(random_.whole(5))), *at};
        if (drawn % STACK_HEIGHT == 0) Data.TileStacks.emplace_back();
        Data.TileStacks.back().push_back(tile);
        pool.erase(at);
    }
    RandomizeDropSiteTypes();
}

void GameData::RandomizeDropSiteTypes() {
    seedFromClock();
    std::vector<std::string> types;
    std::string digits;
    int bonusCount = 0;
    bool wordBonusAllowed = true;
    for (int site = 1; site <= SITE_COUNT; ++site) {
        const double r = random_.real();
        int type = 0;
        if (r <= 0.8 || bonusCount == 2) {
            type = 0;
        } else if (r <= 0.9) {
            type = 1;
        } else if (r <= 0.95) {
            type = 2;
        } else if (wordBonusAllowed) {
            type = r <= 0.99 ? 3 : 4;
            wordBonusAllowed = false;
        }
        if (type != 0) ++bonusCount;
        types.emplace_back(Constants::DropSiteType(type));
        digits += static_cast<char>('0' + type);
    }
    Data.DropSiteTypes = std::move(types);
    SiteString = std::move(digits);
}

bool GameData::Save() const {
    return files_.SaveFile(SaveFileName, toJson(Data));
}

bool GameData::Load() {
    const auto document = files_.LoadFile(SaveFileName, true);
    if (!document) return false;
    auto record = parseGameRecord(*document);
    if (!record) return false;
    auto digits = siteStringOf(record->DropSiteTypes);
    if (!digits) return false;
    Data = std::move(*record);
    SiteString = std::move(*digits);
    return true;
}

void GameData::RemoveSave() const {
    files_.DeleteFile(SaveFileName);
}

}  // namespace spectra
