// The play screen's model: the word being built, the two word buttons, the accept sequence with
// its statistics, and the end of the game. It plays a whole game without drawing anything and
// reports what happened as TurnEvents. Stacks count 1..25 and word positions 1..11 here.
#pragma once

#include <array>
#include <string>

#include "core/dictionary_helper.h"
#include "core/game_data.h"
#include "core/pattern_engine.h"
#include "core/pending_result.h"
#include "core/turn_events.h"

namespace spectra {

class TurnLogic {
  public:
    // Without a listener the game is played in silence (the rules tool, the automatic player);
    // without results its end only removes the save, keeping no result.
    TurnLogic(GameData& game, const DictionaryHelper& dictionary, PatternEngine& patterns,
              TurnListener listener = {}, PendingResult* results = nullptr);

    // A loaded or newly dealt game starts here: empty word, nothing dimmed, both word buttons
    // disabled. Draws nothing; the screen builds its views from the state afterwards.
    void startTurn();

    // The turn operations. Each returns false and changes nothing when its precondition fails
    // (an empty or dimmed stack, a twelfth letter, a disabled button, a game that has ended).
    bool TakeTile(int stack);
    // The drop of a dragged board tile at word position 1..WordLength+1 (the drag has dimmed the
    // stack already; a drop without a drag dims it here).
    bool PlaceTile(int stack, int position);
    bool RemoveLetter(int position);
    // Moves the letter at `from` to `to`; the end of a reorder drag, or a caller without one.
    bool MoveLetter(int from, int to);
    // When use is enabled.
    bool AcceptWord();
    // When reset is enabled: PatternEngine.Reset(), then ClearWord(false).
    bool ResetWord();
    // false: the reset path's clear (types stay); true: after an accept (new types drawn).
    void ClearWord(bool accepted);
    // The end test's verdict, or the player's answer to the quit question: the result is kept and
    // the save removed (PendingResult::KeepEndedGame) before the event goes up.
    void EndGame();

    // The stack a typed letter takes: of the pickable tops of that letter, the one that makes the word
    // worth most with it on the next site (patterns and bonuses counted); a tie goes to board order.
    // 0 for none.
    int bestStackFor(char letter) const;
    // Value of the word as it stands with this stack's top tile added last.
    int valueWith(int stack) const;
    // Top letters of the stacks that still have tiles, stacks 1..25 in order.
    std::string getVisibleLetters() const;

    // State the screen and the touch layer read.
    bool isDimmed(int stack) const;
    // The touch layer dims the stack it lifts a tile from and undims it when the drag is undone.
    void setStackDimmed(int stack, bool dimmed);
    // A tap or a drag may start here: the stack has a tile, is not dimmed, the word has room.
    bool canPick(int stack) const;
    bool boardLocked() const { return boardLocked_; }
    bool useEnabled() const { return useEnabled_; }
    bool resetEnabled() const { return resetEnabled_; }
    bool gameEnded() const { return gameEnded_; }
    // The screen clears it when it is shown again.
    void clearGameEnded() { gameEnded_ = false; }
    std::string wordText() const;

  private:
    // Steps the operations run.
    void ValidateWord();
    void ScoreWord();
    void LockBoard();
    void UnlockBoard();
    void CheckForEnd();
    bool stackHasTile(int stack) const;
    bool stackInWord(int stack) const;
    WordTile wordTileFrom(int stack) const;
    void report(TurnEvent event) const;
    void reportWord() const;
    void UpdateStatistics(const WordRecord& record);

    GameData& game_;
    const DictionaryHelper& dictionary_;
    PatternEngine& patterns_;
    TurnListener listener_;
    PendingResult* results_;

    std::array<bool, STACK_COUNT> dimmed_{};
    bool boardLocked_ = false;
    bool useEnabled_ = false;
    bool resetEnabled_ = false;
    bool gameEnded_ = false;
};

}  // namespace spectra
