// A listed game as the service gives it by its id, and the address that asks for it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/game_record.h"

namespace spectra::scenes::replay {

struct ListedGame {
    std::int64_t Id = 0;
    std::string Name;
    PublicRecord Game;
};

// baseUrl ends in "/services/".
std::string listedGameUrl(std::string_view baseUrl, std::int64_t id);
// Absent unless the body is an object with a number Id, a text Name and a Game the game could have
// written (move log included).
std::optional<ListedGame> parseListedGame(std::string_view body);

}  // namespace spectra::scenes::replay
