// Which day's deal this device has already finished a counted game of ("dailyDeal.json"): the first
// game of a day's deal that ends with a score counts; every later one of that day is practice.
#pragma once

#include <string>
#include <string_view>

#include "core/file_manager.h"

namespace spectra {

inline constexpr std::string_view DAILY_PROGRESS_FILE = "dailyDeal.json";

// The day ("YYYY-MM-DD") whose counted game is finished; "" for none or an unreadable file.
std::string countedDailyDay(const FileManager& files);

// At the end of a game of the day's deal that scored: true when it is the day's counted game (now
// recorded as such), false when that day was counted before and this game is practice. A day that
// is not a calendar date records nothing and counts nothing.
bool finishDailyGame(const FileManager& files, std::string_view day);

}  // namespace spectra
