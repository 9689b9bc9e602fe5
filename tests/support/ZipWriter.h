// ZipWriter.h — makes ZIP archives for tests with libzip: stored or deflated files with a time,
// folders, and entries whose Unix mode says symbolic link or device, as a hostile archive would.
#pragma once

#include <sys/stat.h>
#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

struct ZipEntry {
    std::string name;
    std::string data;
    zip_int32_t method = ZIP_CM_DEFLATE;
    unsigned mode = S_IFREG | 0644;  // Unix type and permissions
    std::time_t mtime = 0;           // 0: now
    const char* password = nullptr;  // AES-256 encryption when set
};

/// Writes `entries` in order to a new archive at `path`. False when libzip refuses.
inline bool WriteZip(const std::string& path, const std::vector<ZipEntry>& entries) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) return false;
    for (const ZipEntry& entry : entries) {
        zip_int64_t index = -1;
        if (S_ISDIR(entry.mode)) {
            index = zip_dir_add(archive, entry.name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            // libzip frees a copy it was given, but takes no buffer of an empty entry.
            void* copy = nullptr;
            if (!entry.data.empty()) {
                copy = std::malloc(entry.data.size());
                std::memcpy(copy, entry.data.data(), entry.data.size());
            }
            zip_source_t* source =
                zip_source_buffer(archive, copy, entry.data.size(), copy ? 1 : 0);
            index = zip_file_add(archive, entry.name.c_str(), source,
                                 ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
            if (index < 0) zip_source_free(source);
        }
        if (index < 0) {
            zip_discard(archive);
            return false;
        }
        zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                         zip_uint32_t(entry.mode) << 16);
        if (!S_ISDIR(entry.mode))
            zip_set_file_compression(archive, zip_uint64_t(index), entry.method, 0);
        if (entry.mtime) zip_file_set_mtime(archive, zip_uint64_t(index), entry.mtime, 0);
        if (entry.password)
            zip_file_set_encryption(archive, zip_uint64_t(index), ZIP_EM_AES_256, entry.password);
    }
    return zip_close(archive) == 0;
}
