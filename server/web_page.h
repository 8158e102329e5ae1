// The service's own web page: today's deal and the three lists as plain HTML, made on the server.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "server/leaderboard_service.h"

namespace spectra::server {

// & < > " ' as character references, so a name can never become markup.
std::string escapeHtml(std::string_view text);

// `today` is the day's list shown first: the server's today (isToday) or the day a link asked for.
std::string renderHomePage(const std::vector<std::shared_ptr<const TopList>>& lists, const DayList& today,
                           bool browserGame, bool isToday = true);

// The page /play answers when no browser build is installed.
std::string renderNoBrowserGamePage();

}  // namespace spectra::server
