// tessarin-udev-rules — prints (or writes) the udev rule file for the keyboards of a catalogue.
// Usage: tessarin-udev-rules [config.xml] [-o FILE]. Without a catalogue argument it reads the
// config.xml beside the program.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "device/UdevRules.h"

int main(int argc, char** argv) {
    std::string catalogue;
    std::string output;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) {
            output = argv[++i];
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::cout
                << "Usage: tessarin-udev-rules [config.xml] [-o FILE]\n"
                   "Prints the udev rules that let the logged-in user configure the keyboards.\n";
            return 0;
        } else {
            catalogue = argv[i];
        }
    }
    if (catalogue.empty()) {
        std::error_code error;
        const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
        catalogue = (program.parent_path() / "config.xml").string();
    }
    std::ifstream in(catalogue, std::ios::binary);
    if (!in) {
        std::cerr << "tessarin-udev-rules: cannot read " << catalogue << "\n";
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    const auto identities = Tessarin::ReadCatalogueIdentities(text.str());
    if (identities.empty()) {
        // Still write the (empty) rule file, so a build with a catalogue in progress goes on.
        std::cerr << "tessarin-udev-rules: warning: no keyboard ids in " << catalogue << "\n";
    }
    const std::string rules = Tessarin::BuildUdevRules(identities);
    if (output.empty()) {
        std::cout << rules;
        return 0;
    }
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out << rules;
    out.close();
    if (!out) {
        std::cerr << "tessarin-udev-rules: cannot write " << output << "\n";
        return 1;
    }
    return 0;
}
