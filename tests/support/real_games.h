// Games as the service receives them: the computer player's games in a submission body.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/leaderboard_service.h"
#include "support/played_games.h"

namespace spectra::test {

inline nlohmann::json submissionBody(const std::string& deviceId, const std::string& name,
                                     const nlohmann::json& game) {
    return {{"applicationId", 1}, {"market", 1},         {"deviceId", deviceId},
            {"name", name},       {"category", "Daily"}, {"gameData", game}};
}

}  // namespace spectra::test
