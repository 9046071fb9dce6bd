// quarrow-check: validates the game's content (configuration, texts and the resources they
// name) and exits with 1 when anything is wrong, so that CI stops on broken content.
#include <cstring>
#include <iostream>

#include "check/Checker.h"

int main(int argc, char** argv) {
    std::filesystem::path root = "assets";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::cout
                << "usage: quarrow-check [ASSETS_FOLDER]\n"
                   "Checks the configuration and resources of the game in ASSETS_FOLDER (default: assets).\n"
                   "Prints one line per problem as \"file: entry: message\"; exits 1 when there is any.\n";
            return 0;
        }
        root = argv[i];
    }
    const quarrow_check::Report report = quarrow_check::checkContent(root);
    report.print(report.empty() ? std::cout : std::cerr);
    return report.empty() ? 0 : 1;
}
