// Reading the service's record of a listed game.
#include "scenes/replay/listed_game.h"

#include "core/json_document.h"
#include "engine/net/url_encode.h"
#include "engine/widgets/utf8.h"

namespace spectra::scenes::replay {

std::string listedGameUrl(std::string_view baseUrl, std::int64_t id) {
    return std::string(baseUrl) + "leaderboard/game?" + engine::buildQuery({{"id", std::to_string(id)}});
}

std::optional<ListedGame> parseListedGame(std::string_view body) {
    const auto value = decodeDocument(body);
    if (!value || !value->is_object()) return std::nullopt;
    const auto id = readInteger(*value, "Id");
    const auto name = readString(*value, "Name");
    const auto game = value->find("Game");
    if (!id || *id < 1 || !name || game == value->end()) return std::nullopt;
    auto record = parsePublicRecord(*game);
    if (!record) return std::nullopt;
    // A line break in a name would push the rest of the line down.
    return ListedGame{*id, engine::utf8::repairLine(*name), std::move(*record)};
}

}  // namespace spectra::scenes::replay
