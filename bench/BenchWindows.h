// BenchWindows.h — how the benchmarks that open toolkit windows start: the native layer on SDL's
// dummy video driver (unless the user chose a driver), and a scratch folder of their own for the
// database file.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "vornui/native/MessageLoop.h"

namespace bench {

/// Starts the toolkit's native layer. False, with the reason on stderr after `program`, when it
/// cannot start.
inline bool StartWindows(const char* program) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (VornUI::native::Initialize()) return true;
    std::fprintf(stderr, "%s: %s\n", program, VornUI::native::LastError().c_str());
    return false;
}

/// A new folder "`program`-<process id>" in the temporary folder; the benchmark removes it.
inline std::filesystem::path ScratchFolder(const char* program) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         (std::string(program) + "-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace bench
