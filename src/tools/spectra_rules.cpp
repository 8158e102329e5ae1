// spectra-rules: the game's rules from the command line, for scripts and for checking by hand.
#include <iostream>
#include <string>
#include <vector>

#include "tools/rules_cli.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return spectra::tools::runRulesTool(args, spectra::tools::findDefaultResources(argc > 0 ? argv[0] : ""),
                                        std::cout, std::cerr);
}
