// MarkupTempFolder.h — a folder of its own for each test that writes files, removed afterwards.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <stdlib.h>

class MarkupTempFolder {
public:
    MarkupTempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "markup-test-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~MarkupTempFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    MarkupTempFolder(const MarkupTempFolder&) = delete;
    MarkupTempFolder& operator=(const MarkupTempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

    /// The wide program path of `name` in the folder.
    std::wstring File(const std::string& name) const { return (path_ / name).wstring(); }

    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path_ / name, std::ios::binary) << bytes;
    }

    std::string Read(const std::string& name) const {
        std::ifstream in(path_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::filesystem::path path_;
};
