// Desktop keys on the play screen: a letter takes the visible tile of that letter worth most to the
// word, Tab trades the last letter's tile for another of the same letter, Backspace takes the last
// letter back, Enter uses the word, Delete resets it.
#pragma once

#include <functional>

#include "core/game_data.h"
#include "core/turn_logic.h"
#include "engine/input.h"

namespace spectra::scenes::gameplay {

class PlayKeys {
  public:
    // `ready` says whether the screen takes keys at this moment (no drag, alert or screen change);
    // `refused` hears of a letter no tile can give and of Enter on a word that cannot be used.
    PlayKeys(GameData& game, TurnLogic& turn, std::function<bool()> ready,
             std::function<void()> refused = {});

    // True when the key was the screen's.
    bool onKey(const engine::KeyEvent& event);

  private:
    // After this stack in board order (round the board), the next that can give a tile of its top
    // letter; 0 for none.
    int otherStackFor(int stack) const;
    void refuse() const;

    GameData& game_;
    TurnLogic& turn_;
    std::function<bool()> ready_;
    std::function<void()> refused_;
};

}  // namespace spectra::scenes::gameplay
