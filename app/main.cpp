// squadsniper: the game executable. Everything but option handling lives in Runner.
#include "app/Runner.h"

#include <iostream>

int main(int argc, char** argv) {
    // Starts past argv[0], so an argc of 3 gives two strings.
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    bool help = false;
    squad::RunnerOptions options = squad::parseOptions(args, error, help);
    // Tested before the error, so help wins with exit code 0 when both are set.
    if (help) {
        std::cout << squad::usage();
        return 0;
    }
    if (!error.empty()) {
        std::cerr << "squadsniper: " << error << "\n" << "Try squadsniper --help\n";
        return 2;
    }
    // A directory already set in the options skips the search; an empty search result exits with 2
    // before run.
    if (options.contentDir.empty()) {
        std::string looked;
        options.contentDir = squad::findContentDir(looked);
        if (options.contentDir.empty()) {
            std::cerr << "squadsniper: cannot find the game's content (looked in " << looked << "); give --content DIR\n";
            return 2;
        }
    }
    return squad::run(options);
}
