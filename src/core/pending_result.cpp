// The waiting result's file: written at the end of a game, checked when read, removed when settled.
#include "core/pending_result.h"

#include <numeric>

namespace spectra {

bool PendingResult::isShowable(const PublicRecord& record) {
    if (record.TotalScore <= 0 || record.Words.empty()) return false;
    if (static_cast<std::size_t>(record.Statistics.TotalWords) != record.Words.size()) return false;
    const std::int64_t sum =
        std::accumulate(record.Words.begin(), record.Words.end(), std::int64_t{0},
                        [](std::int64_t total, const WordRecord& w) { return total + w.Value; });
    return sum == record.TotalScore && record.Statistics.BestWord.has_value();
}

bool PendingResult::Keep(const PublicRecord& record) {
    read_ = true;
    if (record.TotalScore <= 0) return false;
    record_ = record;
    waiting_ = true;
    return files_.SaveFile(FileName, toJson(record));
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
        return;
    }
    // Out of the way, not deleted: the next start is clean and nothing is destroyed.
    if (!files_.MoveFile(FileName, SetAsideName)) files_.DeleteFile(FileName);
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
