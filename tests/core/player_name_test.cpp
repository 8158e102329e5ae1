// Players' names: composed, blanks folded, and refused where a row could mislead.
#include "core/player_name.h"

#include <gtest/gtest.h>

namespace spectra {
namespace {

TEST(PlayerName, ComposesFoldsBlanksAndRefusesWhatMisleads) {
    const struct {
        const char* typed;
        const char* stored;  // nullptr: refused
        const char* problem = "";
    } cases[] = {
        {"A", "A"},
        {"Thirteen byte", "Thirteen byte"},
        {"Thirteen bytes", nullptr, "longer than 13"},
        {"J\xC3\xB6rg", "J\xC3\xB6rg"},
        {"Jo\xCC\x88rg", "J\xC3\xB6rg"},                                  // o + combining diaeresis
        {"\xE1\xBB\x87", "\xE1\xBB\x87"},                                 // ệ stays composed
        {"e\xCC\xA3\xCC\x82", "\xE1\xBB\x87"},                            // e, dot below, circumflex
        {"e\xCC\x82\xCC\xA3", "\xE1\xBB\x87"},                            // the marks in the other order
        {"\xE2\x84\xAB", "\xC3\x85"},                                     // ANGSTROM SIGN is Å
        {"\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB", "\xED\x95\x9C"},         // Hangul jamo make 한
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE5\x90\x8D", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE5\x90\x8D"},
        {"  Ann   Bob ", "Ann Bob"},
        {"Ann\xC2\xA0\xE3\x80\x80" "Bob", "Ann Bob"},                        // no-break and ideographic spaces
        {"Ad\xE2\x80\x8B" "a", nullptr, "format"},                        // ZERO WIDTH SPACE
        {"\xEF\xBB\xBF" "Ada", nullptr, "format"},                        // BYTE ORDER MARK
        {"\xE2\x80\xAE" "adA", nullptr, "format"},                        // RIGHT-TO-LEFT OVERRIDE
        {"Ad\xC2\xAD" "a", nullptr, "format"},                            // SOFT HYPHEN
        {"Ann\xE2\x80\xA8" "Bob", nullptr, "separator"},
        {"Ann\xE2\x80\xA9" "Bob", nullptr, "separator"},
        {"tab\there", nullptr, "control"},
        {"del\x7F", nullptr, "control"},
        {"c1\xC2\x85", nullptr, "control"},
        {"", nullptr, "blank"},
        {"   ", nullptr, "blank"},
        {"\xE3\x80\x80\xC2\xA0", nullptr, "blank"},
        {"over\xC0\xAF", nullptr, "UTF-8"},
        {"half\xE6\x97", nullptr, "UTF-8"},
        {"sur\xED\xA0\x80", nullptr, "UTF-8"},
        {"big\xF4\x90\x80\x80", nullptr, "UTF-8"},
    };
    for (const auto& c : cases) {
        const NameCheck checked = checkPlayerName(c.typed);
        if (c.stored == nullptr) {
            EXPECT_TRUE(checked.name.empty()) << c.typed;
            EXPECT_NE(checked.problem.find(c.problem), std::string::npos) << c.typed << ": " << checked.problem;
        } else {
            EXPECT_EQ(checked.name, c.stored) << c.typed;
            EXPECT_EQ(checked.problem, "") << c.typed;
        }
    }
}

TEST(PlayerName, ComposesLettersFromTheirDecomposedForms) {
    const struct {
        const char* nfd;
        const char* nfc;
    } pairs[] = {
        {"A\xCC\x80", "\xC3\x80"}, {"n\xCC\x83", "\xC3\xB1"}, {"C\xCC\xA7", "\xC3\x87"},
        {"s\xCC\x8C", "\xC5\xA1"}, {"g\xCC\x86", "\xC4\x9F"}, {"Z\xCC\x87", "\xC5\xBB"},
        // A mark that composes with nothing stays after its letter.
        {"q\xCC\x81", "q\xCC\x81"},
        // A mark blocked by another of the same class is not pulled over it.
        {"a\xCC\x81\xCC\x81", "\xC3\xA1\xCC\x81"},
    };
    for (const auto& p : pairs) EXPECT_EQ(composeNfc(p.nfd), p.nfc) << p.nfd;
}

}  // namespace
}  // namespace spectra
