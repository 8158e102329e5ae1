// Walking the move log from the deal, with a reason a reader can check by hand for every refusal.
#include "core/move_log.h"

#include "core/constants.h"
#include "core/daily_deal.h"

namespace spectra {
namespace {

std::string wordName(std::size_t index, const WordRecord& w) {
    return "word " + std::to_string(index + 1) + " (" + w.Word + ")";
}

// Counts letters from 1 for the reader, as wordName does for words: k = 0 reads "letter 1".
std::string letterName(std::size_t k, char letter) {
    return "letter " + std::to_string(k + 1) + " (" + std::string(1, letter) + ")";
}

// Takes the word's tiles off the board, or says why they cannot be its tiles.
std::string takeWord(std::vector<TileStack>& board, std::size_t index, const WordRecord& w) {
    // The caller must have checked that Stacks is set, holds one stack per letter and names only
    // stacks in 1..STACK_COUNT, because the indexing below relies on it.
    const std::vector<int>& stacks = *w.Stacks;
    for (std::size_t k = 0; k < stacks.size(); ++k) {
        const int stack = stacks[k];
        const std::string where = wordName(index, w) + ": " + letterName(k, w.Word[k]) + " from stack " +
                                  std::to_string(stack);
        // Tiles come off only after the whole word has passed, so a stack named twice would show
        // the same top tile both times. This search refuses it: stack 7 for letters 1 and 3 gives
        // "which gave letter 1 already".
        for (std::size_t j = 0; j < k; ++j) {
            if (stacks[j] == stack) return where + ", which gave letter " + std::to_string(j + 1) + " already";
        }
        const TileStack& tiles = board[static_cast<std::size_t>(stack - 1)];
        if (tiles.empty()) return where + ", which is empty";
        const BoardTile& top = tiles.front();
        if (top.character != w.Word[k])
            return where + ", whose top tile is " + std::string(1, top.character);
        // An initial that names no colour gives an empty optional, which differs from every
        // colour, so it is refused too and the message then ends with a blank colour name.
        if (const auto wanted = colorFromInitial(w.Pattern[k]); wanted != top.color) {
            return where + ", whose top tile is " + std::string(colorName(top.color)) + ", not " +
                   std::string(wanted ? colorName(*wanted) : std::string_view());
        }
    }
    // Reached only when every letter fits, so a refused word leaves the board untouched. The front
    // of a stack is its visible top.
    for (const int stack : stacks) {
        TileStack& tiles = board[static_cast<std::size_t>(stack - 1)];
        tiles.erase(tiles.begin());
    }
    return {};
}

}  // namespace

bool isDrawableColumn(std::string_view digits) {
    if (digits.size() != SITE_COUNT) return false;
    int bonuses = 0;
    int wordBonuses = 0;
    for (const char d : digits) {
        if (d < '0' || d > '4') return false;
        if (d != '0') ++bonuses;
        // Digits 3 and 4 count in both totals: "31000000000" passes with two bonuses, one of them
        // a word bonus, while "34000000000" fails on two word bonuses.
        if (d == '3' || d == '4') ++wordBonuses;
    }
    return bonuses <= 2 && wordBonuses <= 1;
}

// A recorded deal wins over the day, and the day over the seed.
std::vector<TileStack> dealOf(const PublicRecord& record) {
    if (record.Deal) return *record.Deal;
    if (record.Day && isValidDay(*record.Day)) return dailyStacks(*record.Day);
    if (record.Seed) return seededStacks(*record.Seed);
    return {};
}

std::optional<std::string> fixedColumn(const PublicRecord& record, std::size_t wordsAccepted) {
    // The count of accepted words picks the column, so word i of the log, counted from 0, is
    // checked with i and the present column with the full word count.
    if (record.Day && isValidDay(*record.Day)) return dailySites(*record.Day, wordsAccepted);
    if (record.Seed) return seededSites(*record.Seed, wordsAccepted);
    return std::nullopt;
}

MoveLogWalk walkMoveLog(const PublicRecord& record, bool keepBoards) {
    MoveLogWalk walk;
    if (!hasMoveLog(record)) {
        for (std::size_t i = 0; i < record.Words.size(); ++i) {
            if (record.Words[i].Stacks || record.Words[i].Sites) {
                walk.problem = wordName(i, record.Words[i]) + " has a move log, the game has no deal";
                return walk;
            }
        }
        return walk;
    }
    // Refused before the deal is built, since dealOf and fixedColumn both pass over an invalid day
    // and would go on to the seed or to nothing.
    if (record.Day && !isValidDay(*record.Day)) {
        walk.problem = "the day " + *record.Day + " is not a date";
        return walk;
    }
    walk.board = dealOf(record);
    for (std::size_t i = 0; i < record.Words.size(); ++i) {
        const WordRecord& w = record.Words[i];
        // The equal lengths checked here let takeWord use one index for both letters and stacks.
        if (!w.Stacks || !w.Sites || w.Stacks->size() != w.Word.size()) {
            walk.problem = wordName(i, w) + " has no move log";
            return walk;
        }
        if (!isDrawableColumn(*w.Sites)) {
            walk.problem = wordName(i, w) + " lies on the column " + *w.Sites + ", which no drawing gives";
            return walk;
        }
        // Only the sites under the word count: a four-letter word on "01020000000" must carry
        // "0102". A TileModifiers of another length also differs.
        if (w.Sites->compare(0, w.Word.size(), w.TileModifiers) != 0) {
            walk.problem = wordName(i, w) + " has the sites " + w.TileModifiers + ", its column starts " +
                           w.Sites->substr(0, w.Word.size());
            return walk;
        }
        if (const auto column = fixedColumn(record, i); column && *w.Sites != *column) {
            walk.problem = wordName(i, w) + " lies on the column " + *w.Sites + ", the deal's column is " + *column;
            return walk;
        }
        for (const int stack : *w.Stacks) {
            if (stack < 1 || stack > STACK_COUNT) {
                walk.problem = wordName(i, w) + " names stack " + std::to_string(stack) + ", not one of 1..25";
                return walk;
            }
        }
        // Copied before takeWord changes the board, so a word that is then refused still has its
        // entry in before.
        if (keepBoards) walk.before.push_back(walk.board);
        walk.problem = takeWord(walk.board, i, w);
        if (!walk.problem.empty()) return walk;
    }
    return walk;
}

std::string savedGameProblem(const GameRecord& game) {
    MoveLogWalk walk = walkMoveLog(game.Public);
    if (!walk.problem.empty()) return walk.problem;
    // Without a log there is no deal to derive the board from, so the board and column go
    // unchecked.
    if (!hasMoveLog(game.Public)) return {};
    if (game.TileStacks != walk.board) return "the board is not what the words leave of the deal";
    const std::string digits = siteStringOf(game.DropSiteTypes);
    if (!isDrawableColumn(digits)) return "the present column is not one the drawing gives";
    // After three words this asks for the column at count 3, the one the fourth word would lie on.
    if (const auto column = fixedColumn(game.Public, game.Public.Words.size()); column && digits != *column)
        return "the present column is " + digits + ", the deal's column is " + *column;
    return {};
}

}  // namespace spectra
