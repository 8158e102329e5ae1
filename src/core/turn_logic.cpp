// The turn: taking, placing, moving and removing letters, the dictionary test and the score after
// every change, the accept sequence, and the end of the game.
#include "core/turn_logic.h"

#include "core/constants.h"
#include "core/move_log.h"
#include "core/word_statistics.h"

namespace spectra {

namespace {

// Runs the turns of one game on a GameData it shares with its owner. An operation changes the
// word, and ValidateWord then looks it up, scores it and reports it. useEnabled_ and patterns_
// must match the present word, because AcceptWord takes the value from patterns_ without scoring
// again. Accepting records the word, pops its tiles, clears it and then tests for the end, after
// which the player's operations are refused. Stacks and positions count from 1, and vectors are
// reached through an offset of one.
std::size_t at(int oneBased) {
    return static_cast<std::size_t>(oneBased - 1);
}

}  // namespace

TurnLogic::TurnLogic(GameData& game, const DictionaryHelper& dictionary, PatternEngine& patterns,
                     TurnListener listener, PendingResult* results)
    : game_(game),
      dictionary_(dictionary),
      patterns_(patterns),
      listener_(std::move(listener)),
      results_(results) {}

void TurnLogic::report(TurnEvent event) const {
    if (listener_) listener_(event);
}

void TurnLogic::reportWord() const {
    // Without a listener this saves copying the word and its patterns.
    if (!listener_) return;
    listener_(WordChanged{game_.Word, game_.WordLength, useEnabled_, patterns_.CurrentPatternValue(),
                          patterns_.CurrentPattern()});
}

// The flags are reset directly, so no events go out, and gameEnded_ is left as it is.
void TurnLogic::startTurn() {
    game_.Word.clear();
    game_.WordLength = 0;
    dimmed_.fill(false);
    boardLocked_ = false;
    useEnabled_ = false;
    resetEnabled_ = false;
    patterns_.Reset();
}

bool TurnLogic::stackHasTile(int stack) const {
    // The range must be tested first: stack 0 would turn into a huge index.
    return stack >= 1 && stack <= static_cast<int>(game_.Data.TileStacks.size()) &&
           !game_.Data.TileStacks[at(stack)].empty();
}

bool TurnLogic::stackInWord(int stack) const {
    for (const WordTile& tile : game_.Word) {
        if (tile.boardIndex == stack) return true;
    }
    return false;
}

bool TurnLogic::isDimmed(int stack) const {
    return stack >= 1 && stack <= STACK_COUNT && dimmed_[at(stack)];
}

void TurnLogic::setStackDimmed(int stack, bool dimmed) {
    // An unchanged state sends no event, so callers can dim or release whole groups of stacks and
    // only real changes are reported.
    if (stack < 1 || stack > STACK_COUNT || dimmed_[at(stack)] == dimmed) return;
    dimmed_[at(stack)] = dimmed;
    report(StackDimmed{stack, dimmed});
}

bool TurnLogic::canPick(int stack) const {
    return !gameEnded_ && game_.WordLength < MAX_WORD_LENGTH && stackHasTile(stack) && !isDimmed(stack);
}

WordTile TurnLogic::wordTileFrom(int stack) const {
    // The front of a stack is its top tile. The stack must not be empty, so callers ask canPick or
    // stackHasTile first.
    const BoardTile& top = game_.Data.TileStacks[at(stack)].front();
    WordTile tile;
    tile.color = top.color;
    tile.character = top.character;
    tile.value = Constants::CharacterValue(top.character);
    tile.boardIndex = stack;
    return tile;
}

int TurnLogic::valueWith(int stack) const {
    std::vector<PatternTile> tiles;
    tiles.reserve(game_.Word.size() + 1);
    const auto siteAt = [this](std::size_t i) { return i < game_.SiteString.size() ? game_.SiteString[i] : '0'; };
    for (std::size_t i = 0; i < game_.Word.size(); ++i) {
        tiles.push_back(PatternTile{game_.Word[i].color, game_.Word[i].value, siteAt(i)});
    }
    const WordTile added = wordTileFrom(stack);
    // The tile is scored as if appended: after three letters it gets the site at index 3. The
    // dictionary is not asked.
    tiles.push_back(PatternTile{added.color, added.value, siteAt(game_.Word.size())});
    // A scorer of its own: the word's own scoring stays as it is.
    PatternEngine trial;
    trial.GetPattern(tiles);
    return trial.CurrentPatternValue();
}

int TurnLogic::bestStackFor(char letter) const {
    int best = 0;
    int bestValue = 0;
    for (int stack = 1; stack <= STACK_COUNT; ++stack) {
        if (!canPick(stack) || game_.Data.TileStacks[at(stack)].front().character != letter) continue;
        const int value = valueWith(stack);
        // The test for 0 lets the first candidate in even at value 0. Ties keep the lower stack:
        // if 4 and 9 both give 12, the result is 4. It stays 0 when no stack fits.
        if (best == 0 || value > bestValue) {
            best = stack;
            bestValue = value;
        }
    }
    return best;
}

std::string TurnLogic::wordText() const {
    std::string text;
    for (const WordTile& tile : game_.Word) text += tile.character;
    return text;
}

bool TurnLogic::TakeTile(int stack) {
    if (!canPick(stack)) return false;
    setStackDimmed(stack, true);
    const WordTile tile = wordTileFrom(stack);
    game_.Word.push_back(tile);
    ++game_.WordLength;
    report(TileTaken{stack, game_.WordLength});
    if (game_.WordLength == MAX_WORD_LENGTH) LockBoard();
    resetEnabled_ = true;
    ValidateWord();
    return true;
}

bool TurnLogic::PlaceTile(int stack, int position) {
    // The stack is dimmed by the drag that carries its tile, so only "not in the word" is asked.
    if (gameEnded_ || game_.WordLength >= MAX_WORD_LENGTH || !stackHasTile(stack) || stackInWord(stack) ||
        position < 1 || position > game_.WordLength + 1) {
        return false;
    }
    setStackDimmed(stack, true);
    // Position WordLength + 1 appends. In a word of three letters, position 2 puts the tile before
    // the second letter.
    game_.Word.insert(game_.Word.begin() + (position - 1), wordTileFrom(stack));
    ++game_.WordLength;
    report(TileTaken{stack, position});
    if (game_.WordLength == MAX_WORD_LENGTH) LockBoard();
    resetEnabled_ = true;
    ValidateWord();
    return true;
}

bool TurnLogic::RemoveLetter(int position) {
    if (gameEnded_ || position < 1 || position > game_.WordLength) return false;
    // Read before the erase below, which drops the tile that knows its stack.
    const int stack = game_.Word[at(position)].boardIndex;
    setStackDimmed(stack, false);
    --game_.WordLength;
    game_.Word.erase(game_.Word.begin() + (position - 1));
    report(LetterRemoved{position, stack});
    UnlockBoard();
    if (game_.WordLength > 0) {
        ValidateWord();
    } else {
        // ValidateWord returns at once for an empty word, so the flags, the score and the report
        // are dealt with here.
        useEnabled_ = false;
        resetEnabled_ = false;
        patterns_.Reset();
        reportWord();
    }
    return true;
}

bool TurnLogic::MoveLetter(int from, int to) {
    if (gameEnded_ || from < 1 || from > game_.WordLength || to < 1 || to > game_.WordLength) return false;
    const WordTile moved = game_.Word[at(from)];
    game_.Word.erase(game_.Word.begin() + (from - 1));
    // `to` is the place after the move. Moving 1 to 3 in CART leaves ART, then gives ARCT, with C
    // third.
    game_.Word.insert(game_.Word.begin() + (to - 1), moved);
    report(LetterMoved{from, to});
    ValidateWord();
    return true;
}

void TurnLogic::ValidateWord() {
    if (game_.WordLength == 0) return;
    useEnabled_ = dictionary_.Contains(wordText());
    if (useEnabled_) {
        ScoreWord();
    } else {
        // Drops the score of an earlier valid word, which reportWord would otherwise send with
        // this one.
        patterns_.Reset();
    }
    reportWord();
}

void TurnLogic::ScoreWord() {
    std::vector<PatternTile> tiles;
    tiles.reserve(game_.Word.size());
    for (std::size_t i = 0; i < game_.Word.size(); ++i) {
        // The bonus follows the position: a moved letter takes its new site's type.
        WordTile& tile = game_.Word[i];
        tile.siteType = i < game_.SiteString.size() ? game_.SiteString[i] : '0';
        tiles.push_back(PatternTile{tile.color, tile.value, tile.siteType});
    }
    patterns_.GetPattern(tiles);
}

void TurnLogic::LockBoard() {
    for (int stack = 1; stack <= STACK_COUNT; ++stack) setStackDimmed(stack, true);
    boardLocked_ = true;
    report(BoardLocked{true});
}

void TurnLogic::UnlockBoard() {
    if (!boardLocked_) return;
    boardLocked_ = false;
    for (int stack = 1; stack <= STACK_COUNT; ++stack) {
        // Stacks with a tile in the word stay dimmed; only those dimmed by the lock alone are
        // released.
        if (isDimmed(stack) && !stackInWord(stack)) setStackDimmed(stack, false);
    }
    report(BoardLocked{false});
}

bool TurnLogic::AcceptWord() {
    if (gameEnded_ || !useEnabled_ || game_.WordLength == 0) return false;

    WordRecord record;
    for (const WordTile& tile : game_.Word) {
        record.Word += tile.character;
        record.Pattern += colorInitial(tile.color);
    }
    PublicRecord& pub = game_.Data.Public;
    record.Value = patterns_.CurrentPatternValue();
    // Only the sites under the letters: sites starting "01032" and a word of four letters give
    // "0103". The move log's Sites keeps the whole row.
    record.TileModifiers = game_.SiteString.substr(0, static_cast<std::size_t>(game_.WordLength));
    record.GameTimeWhenCreated = pub.TotalGameTime;
    if (hasMoveLog(pub)) {
        record.Stacks.emplace();
        // One stack number per letter, in the order of the word.
        for (const WordTile& tile : game_.Word) record.Stacks->push_back(tile.boardIndex);
        record.Sites = game_.SiteString;
    }
    pub.Words.push_back(record);

    // Needs the word's patterns, so it must come before patterns_.Reset() below.
    UpdateStatistics(record);
    pub.TotalScore += record.Value;
    report(WordAccepted{record, pub.TotalScore, pub.Statistics.TotalWords});

    // The tiles are popped while game_.Word still lists their stacks, and before CheckForEnd,
    // which must see the new top letters.
    for (const WordTile& tile : game_.Word) {
        TileStack& stack = game_.Data.TileStacks[at(tile.boardIndex)];
        stack.erase(stack.begin());
        const int left = static_cast<int>(stack.size());
        report(StackPopped{tile.boardIndex, left});
        if (left == 0) setStackDimmed(tile.boardIndex, false);
    }

    patterns_.Reset();
    // Must come before CheckForEnd: once the game has ended, ClearWord returns without clearing.
    ClearWord(true);
    CheckForEnd();
    return true;
}

void TurnLogic::UpdateStatistics(const WordRecord& record) {
    // The qualifier is needed because the member of the same name hides the free function.
    spectra::UpdateStatistics(game_.Data.Public.Statistics, record, patterns_.CurrentPattern());
}

void TurnLogic::ClearWord(bool accepted) {
    if (gameEnded_) return;
    for (const WordTile& tile : game_.Word) setStackDimmed(tile.boardIndex, false);
    game_.Word.clear();
    game_.WordLength = 0;
    // Drawn before the report, so a listener that reads the sites on WordCleared finds the new
    // ones.
    if (accepted) game_.RandomizeDropSiteTypes();
    report(WordCleared{accepted});
    useEnabled_ = false;
    resetEnabled_ = false;
    // The word is already empty, so a locked board releases every stack that is still dimmed.
    UnlockBoard();
    // Sends whatever patterns_ holds, so both callers reset it before they come here.
    reportWord();
}

std::string TurnLogic::getVisibleLetters() const {
    std::string letters;
    for (const TileStack& stack : game_.Data.TileStacks) {
        if (!stack.empty()) letters += stack.front().character;
    }
    return letters;
}

void TurnLogic::CheckForEnd() {
    // Only the top letters count, whatever lies beneath them.
    if (!dictionary_.HasWord(getVisibleLetters())) EndGame();
}

void TurnLogic::EndGame() {
    if (gameEnded_) return;
    // Set before the result is kept, so a second call returns at once and the game ends only once.
    gameEnded_ = true;
    bool kept = true;
    if (results_ != nullptr) {
        // With a results keeper the save is left to it, and its answer is reported. Without one
        // the save is removed here and kept stays true.
        kept = results_->KeepEndedGame(game_);
    } else {
        game_.RemoveSave();
    }
    report(GameEnded{&game_.Data.Public, kept});
}

bool TurnLogic::ResetWord() {
    if (gameEnded_ || !resetEnabled_) return false;
    // Comes first because ClearWord reports the value that patterns_ holds.
    patterns_.Reset();
    ClearWord(false);
    return true;
}

}  // namespace spectra
