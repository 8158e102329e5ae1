// The play screen's keyboard.
#include "scenes/gameplay/play_keys.h"

namespace spectra::scenes::gameplay {

// Turns key presses into moves on the shared turn logic. onKey first drops keys that are not the
// screen's, then either looks up a stack for the letter with stackFor or acts on the word. Its
// result tells the caller whether the key was used up, even when the move was refused.
PlayKeys::PlayKeys(GameData& game, TurnLogic& turn, std::function<bool()> ready,
                   std::function<void()> refused)
    : game_(game), turn_(turn), ready_(std::move(ready)), refused_(std::move(refused)) {}

int PlayKeys::stackFor(char letter) const {
    for (int stack = 1; stack <= STACK_COUNT; ++stack) {
        const auto k = static_cast<std::size_t>(stack - 1);
        // Skipping empty stacks keeps front() valid.
        if (k >= game_.Data.TileStacks.size() || game_.Data.TileStacks[k].empty()) continue;
        if (game_.Data.TileStacks[k].front().character == letter && turn_.canPick(stack)) return stack;
    }
    return 0;
}

bool PlayKeys::onKey(const engine::KeyEvent& event) {
    if (event.phase != engine::KeyPhase::Down) return false;
    const std::string& key = event.keyName;
    const bool isLetter = key.size() == 1 && key[0] >= 'a' && key[0] <= 'z';
    if (!isLetter && key != "backspace" && key != "return" && key != "keypad enter" && key != "delete") {
        return false;
    }
    if (event.ctrl || (ready_ && !ready_())) return false;
    if (isLetter) {
        // A held letter takes one tile; its repeats are swallowed.
        if (event.isRepeat) return true;
        const int stack = stackFor(static_cast<char>(key[0] - 'a' + 'A'));
        if (stack == 0 || !turn_.TakeTile(stack)) refuse();
        return true;
    }
    if (key == "backspace") {
        // Repeats pass here, so holding Backspace keeps removing the last letter, whose one-based
        // number is WordLength.
        if (game_.WordLength > 0) turn_.RemoveLetter(game_.WordLength);
        return true;
    }
    if (event.isRepeat) return true;
    if (key == "delete") {
        turn_.ResetWord();
    } else if (!turn_.AcceptWord() && game_.WordLength > 0) {
        refuse();
    }
    return true;
}

void PlayKeys::refuse() const {
    if (refused_) refused_();
}

}  // namespace spectra::scenes::gameplay
