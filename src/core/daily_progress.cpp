// The device's record of the last day's deal it finished a counted game of.
#include "core/daily_progress.h"

#include "core/daily_deal.h"

namespace spectra {

std::string countedDailyDay(const FileManager& files) {
    const auto document = files.LoadJson(DAILY_PROGRESS_FILE);
    if (!document || !document->is_object()) return "";
    const auto found = document->find("Counted");
    if (found == document->end() || !found->is_string()) return "";
    std::string day = found->get<std::string>();
    return isValidDay(day) ? day : "";
}

bool finishDailyGame(const FileManager& files, std::string_view day) {
    if (!isValidDay(day) || countedDailyDay(files) == day) return false;
    // Only the latest day matters: a new day's deal has never been played before it came.
    files.SaveFile(DAILY_PROGRESS_FILE, nlohmann::json{{"Counted", std::string(day)}});
    return true;
}

}  // namespace spectra
