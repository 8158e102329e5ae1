// spectra-rules: the game's rules from the command line, for scripts and for checking by hand.
#include <iostream>
#include <string>
#include <vector>

#include "tools/rules_cli.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const int status = spectra::tools::runRulesTool(
        args, spectra::tools::findDefaultResources(argc > 0 ? argv[0] : ""), std::cout, std::cerr);
    // An answer cut short by a full disk must not pass for a whole one.
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "spectra-rules: cannot write the answer to standard output\n";
        return spectra::tools::EXIT_NO_OUTPUT;
    }
    return status;
}
