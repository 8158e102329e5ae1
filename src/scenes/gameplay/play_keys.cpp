// The play screen's keyboard.
#include "scenes/gameplay/play_keys.h"

namespace spectra::scenes::gameplay {

// Turns key events into moves on the turn logic, once the key is known to be one of its own and
// the screen is ready for it. The word itself lives in the shared game data, which is read afresh
// on each press, so touch and keys can work on the same word. The return value tells the caller
// whether the key was used up; a refused move still counts as used.
PlayKeys::PlayKeys(GameData& game, TurnLogic& turn, std::function<bool()> ready,
                   std::function<void()> refused)
    : game_(game), turn_(turn), ready_(std::move(ready)), refused_(std::move(refused)) {}

// Stack numbers start at 1 while the vector starts at 0. The given stack must not be empty, since
// its front tile supplies the letter to match.
int PlayKeys::otherStackFor(int stack) const {
    const auto& stacks = game_.Data.TileStacks;
    const auto top = [&](int k) { return stacks[static_cast<std::size_t>(k - 1)].front().character; };
    const char letter = top(stack);
    // On round the board from the tile taken, so that each press moves to the next one.
    for (int step = 1; step < STACK_COUNT; ++step) {
        // From the last stack, step 1 gives (STACK_COUNT - 1 + 1) % STACK_COUNT + 1 = 1, so the
        // search wraps round. The starting stack itself is never tried.
        const int other = (stack - 1 + step) % STACK_COUNT + 1;
        // The size test must stay first: it keeps top() from indexing past the vector.
        if (other <= static_cast<int>(stacks.size()) && turn_.canPick(other) && top(other) == letter) return other;
    }
    return 0;
}

bool PlayKeys::onKey(const engine::KeyEvent& event) {
    if (event.phase != engine::KeyPhase::Down) return false;
    const std::string& key = event.keyName;
    const bool isLetter = key.size() == 1 && key[0] >= 'a' && key[0] <= 'z';
    if (!isLetter && key != "backspace" && key != "return" && key != "keypad enter" && key != "delete" &&
        key != "tab") {
        return false;
    }
    if (event.ctrl || (ready_ && !ready_())) return false;
    if (isLetter) {
        // A held letter key is used up without taking a second tile.
        if (event.isRepeat) return true;
        const int stack = turn_.bestStackFor(static_cast<char>(key[0] - 'a' + 'A'));
        if (stack == 0 || !turn_.TakeTile(stack)) refuse();
        return true;
    }
    if (key == "tab") {
        // The last letter trades its tile for the next of the same letter on the board.
        const int taken = game_.WordLength > 0 ? game_.Word.back().boardIndex : 0;
        // The partner is looked up before anything changes, so a Tab that finds none leaves the
        // word as it was.
        const int other = taken > 0 ? otherStackFor(taken) : 0;
        if (other == 0 || event.isRepeat) {
            if (other == 0) refuse();
            return true;
        }
        turn_.RemoveLetter(game_.WordLength);
        if (!turn_.TakeTile(other)) refuse();
        return true;
    }
    if (key == "backspace") {
        // Repeats are let through here, so holding the key takes back letter after letter.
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
