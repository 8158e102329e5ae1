// A finished game's result on disk from the moment the game ends until the player submits it or
// lets it go, so that closing the app on the game-over screen loses nothing.
#pragma once

#include <optional>
#include <string_view>

#include "core/clock.h"
#include "core/file_manager.h"
#include "core/game_data.h"
#include "core/game_record.h"

namespace spectra {

class PendingResult {
  public:
    static constexpr std::string_view FileName = "pendingResult.json";
    // Where a file the game could not have written goes, kept for whoever wants to look at it:
    // "pendingResult.unreadable.json", then numbered ".2", ".3", ... beside it.
    static constexpr std::string_view SetAsideStem = "pendingResult.unreadable";

    // The clock dates the game in the history of finished games; without one, the system's.
    explicit PendingResult(FileManager& files, const Clock* clock = nullptr);

    // The end of a game that scored; a game of 0 has no result to keep. False when not written.
    bool Keep(const PublicRecord& record);
    // The whole end of a game, in an order where some file holds it at every instant: the result
    // written and synced (a game of today's deal marked counted or practice in it), then the game
    // added to the history of finished games (game_history.h), then the day
    // marked counted, and only then the save removed. A game of 0 only loses its save. False when
    // the result could not be written; the save then stays, so the game is still on disk.
    bool KeepEndedGame(GameData& game);
    // The result waiting for the player, or null. The file is read once per run; after that the
    // record in memory is the truth, so a file that could not be removed is not offered twice.
    PublicRecord* Waiting();
    // Submitted (the local table has it) or let go: the file is removed.
    void Settle();
    // Submitted, but the local table could not be written: not offered again in this run, which
    // holds the game in memory, and kept on disk for the next start, which does not.
    void SettleForThisRun();

    // A record the game-over screen can show: scored, with words, and its totals agreeing.
    static bool isShowable(const PublicRecord& record);

  private:
    void readOnce();
    // What a kill inside KeepEndedGame left undone, done when the result is read back.
    void finishEnding(const PublicRecord& record);

    void addToHistory(const PublicRecord& record) const;

    FileManager& files_;
    const Clock* clock_;
    // Kept after it is settled: a screen still showing it may hold on to it.
    std::optional<PublicRecord> record_;
    bool waiting_ = false;
    bool read_ = false;
};

}  // namespace spectra
