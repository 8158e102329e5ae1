// The rules tool's commands: score a word, look words up, say what they mean, test letters, deal a
// game, and let the computer player play whole games. Scripts depend on the output formats, so they stay fixed.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace spectra::tools {

// Exit codes: 0 done, 1 the word list could not be read, 2 bad arguments, 3 the game file named
// could not be read or holds no game.
inline constexpr int EXIT_OK = 0;
inline constexpr int EXIT_NO_WORD_LIST = 1;
inline constexpr int EXIT_BAD_ARGUMENTS = 2;
inline constexpr int EXIT_NO_GAME = 3;
// Standard output took not all of the answer (a full disk, a closed file).
inline constexpr int EXIT_NO_OUTPUT = 4;

// args are the words after the program name. defaultResources is used without --resources.
int runRulesTool(const std::vector<std::string>& args, const std::filesystem::path& defaultResources,
                 std::ostream& out, std::ostream& err);

// The source assets folder when it holds a word list, else an assets folder beside the
// executable or in its share directory.
std::filesystem::path findDefaultResources(const std::filesystem::path& executable);

}  // namespace spectra::tools
