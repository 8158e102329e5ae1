// The word list the game ships, as text: read once per test or benchmark program.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace spectra::test {

inline const std::string& wordListText() {
    static const std::string text = [] {
        std::ifstream in(std::string(SPECTRA_SOURCE_ASSETS) + "/dictionary/en-us.txt", std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }();
    return text;
}

}  // namespace spectra::test
