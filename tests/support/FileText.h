// FileText.h — what a test reads back from the files the code under test wrote: the whole text,
// and the permission bits of a path itself (a link is not followed). Shared by the test programs of
// several subsystems.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

/// The file's bytes; empty when it cannot be read.
inline std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The permission bits of `path` itself, not of what a link there points at; 0 when it is missing.
inline mode_t PathMode(const std::filesystem::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}
