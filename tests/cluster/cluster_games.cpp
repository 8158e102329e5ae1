// Writes N real games of the computer player, one gameData JSON object a line, lowest score first:
// the failover test sends them in that order so that the lists keep changing while it runs.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "support/played_games.h"

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 0;
    if (count <= 0) {
        std::fprintf(stderr, "usage: cluster_games N\n");
        return 2;
    }
    std::vector<spectra::PublicRecord> games;
    for (int seed = 1; seed <= count; ++seed) games.push_back(spectra::test::playedGame(static_cast<std::uint32_t>(seed)));
    std::stable_sort(games.begin(), games.end(),
                     [](const auto& a, const auto& b) { return a.TotalScore < b.TotalScore; });
    for (const auto& game : games) std::cout << spectra::toJson(game).dump() << '\n';
    return std::cout.good() ? 0 : 1;
}
