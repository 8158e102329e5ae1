// The service's own web page: today's deal and the three lists as plain HTML, made on the server.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/replay.h"
#include "server/leaderboard_service.h"

namespace spectra::server {

// & < > " ' as character references, so a name can never become markup.
std::string escapeHtml(std::string_view text);

// `today` is the day's list shown first: the server's today (isToday) or the day a link asked for.
std::string renderHomePage(const std::vector<std::shared_ptr<const TopList>>& lists, const DayList& today,
                           bool browserGame, bool isToday = true);

// /replay/ID: a listed game turn by turn, drawn from its replay (turn 0: the deal; turn n: the
// n-th word on its column over the board it found). Playing, the page moves itself on a turn a
// second; no script, only links.
std::string renderReplayPage(const LeaderboardService::Watchable& game, const GameReplay& replay,
                             std::size_t turn, bool playing);
// The page /replay/ID answers for an id no list has.
std::string renderNoReplayPage();
// The list of one challenge at /challenge/CODE, with the way to play its deal in the browser.
std::string renderChallengePage(const ChallengeList& list, bool browserGame);
// The page of a /challenge/ address that names no challenge: why, for the player.
std::string renderNoChallengePage(std::string_view why);

// The page /play answers when no browser build is installed.
std::string renderNoBrowserGamePage();

}  // namespace spectra::server
