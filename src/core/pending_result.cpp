// The waiting result's file: written at the end of a game, checked when read, removed when settled.
#include "core/pending_result.h"

#include <algorithm>
#include <numeric>

#include "core/daily_deal.h"
#include "core/daily_progress.h"
#include "core/game_history.h"

namespace spectra {

bool PendingResult::isShowable(const PublicRecord& record) {
    if (record.TotalScore <= 0 || record.Words.empty()) return false;
    if (static_cast<std::size_t>(record.Statistics.TotalWords) != record.Words.size()) return false;
    const std::int64_t sum =
        std::accumulate(record.Words.begin(), record.Words.end(), std::int64_t{0},
                        [](std::int64_t total, const WordRecord& w) { return total + w.Value; });
    return sum == record.TotalScore && record.Statistics.BestWord.has_value();
}

PendingResult::PendingResult(FileManager& files, const Clock* clock) : files_(files), clock_(clock) {}

void PendingResult::addToHistory(const PublicRecord& record) const {
    const std::int64_t now = clock_ != nullptr ? clock_->unixSeconds() : SystemClock().unixSeconds();
    HistoryFile(files_).Append(record, now);
}

bool PendingResult::Keep(const PublicRecord& record) {
    read_ = true;
    if (record.TotalScore <= 0) return false;
    record_ = record;
    waiting_ = true;
    return files_.SaveFile(FileName, toJson(record));
}

namespace {

// The save still holds an earlier state of the game that ended: the same deal, the words so far.
bool isEarlierCopyOf(const GameRecord& saved, const PublicRecord& ended) {
    const PublicRecord& pub = saved.Public;
    return pub.Deal == ended.Deal && pub.Day == ended.Day && pub.Words.size() <= ended.Words.size() &&
           std::equal(pub.Words.begin(), pub.Words.end(), ended.Words.begin()) &&
           pub.TotalGameTime <= ended.TotalGameTime;
}

}  // namespace

bool PendingResult::KeepEndedGame(GameData& game) {
    PublicRecord& record = game.Data.Public;
    if (record.TotalScore <= 0) {
        read_ = true;
        game.RemoveSave();
        return true;
    }
    // The first game of a day's deal that scored counts; the mark travels in the result itself, so
    // the file that carries the game also carries what kind it was.
    if (record.Day) record.Practice = !isValidDay(*record.Day) || countedDailyDay(files_) == *record.Day;
    if (!Keep(record)) return false;
    addToHistory(record);
    if (record.Day && !record.Practice) finishDailyGame(files_, *record.Day);
    game.RemoveSave();
    return true;
}

void PendingResult::finishEnding(const PublicRecord& record) {
    // The history never takes the same end twice, so it is simply told again.
    addToHistory(record);
    if (record.Day && !record.Practice && countedDailyDay(files_) != *record.Day)
        finishDailyGame(files_, *record.Day);
    if (!files_.FileExists(GameData::SaveFileName)) return;
    const auto document = files_.LoadJson(GameData::SaveFileName);
    const auto saved = document ? parseGameRecord(*document) : std::nullopt;
    if (saved && isEarlierCopyOf(*saved, record)) files_.DeleteFile(GameData::SaveFileName);
}

void PendingResult::readOnce() {
    if (read_) return;
    read_ = true;
    if (!files_.FileExists(FileName)) return;
    const auto document = files_.LoadJson(FileName);
    auto record = document ? parsePublicRecord(*document) : std::nullopt;
    if (record && isShowable(*record)) {
        record_ = std::move(*record);
        waiting_ = true;
        finishEnding(*record_);
        return;
    }
    // Out of the way, not deleted: the next start is clean and nothing is destroyed.
    if (!files_.SetAside(FileName, SetAsideStem, FileManager::Aside::Move)) files_.DeleteFile(FileName);
}

PublicRecord* PendingResult::Waiting() {
    readOnce();
    return waiting_ ? &*record_ : nullptr;
}

void PendingResult::Settle() {
    SettleForThisRun();
    files_.DeleteFile(FileName);
}

void PendingResult::SettleForThisRun() {
    read_ = true;
    waiting_ = false;
}

}  // namespace spectra
