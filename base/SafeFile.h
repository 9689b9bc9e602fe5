// SafeFile.h — writing (and reading what must be the same file) without following symbolic
// links, for every file the program writes: a file is replaced through a new file made in the
// target's own folder (O_CREAT | O_EXCL | O_NOFOLLOW, relative to the folder opened once) that is
// renamed over the target only when complete; a file is appended to only when it is a regular file
// reached without a link. A symbolic link (or a folder, a device, a pipe) at the target is refused
// and left as it is, so a link planted where the program writes cannot point a write at another
// file. New files are private to the user unless the caller asks otherwise. Any thread; results are
// 0 or an errno value (ELOOP for a link at the target).
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

/// How sure a replacement is to survive a crash of the machine.
enum class Durability {
    Synced,  // on disk before it takes the old file's place (settings, exports)
    Quick,   // left to the system (files rewritten many times a second)
};

/// Replaces the file at `path` (UTF-8 file-system path) with `bytes`. A new file gets `mode`; a
/// replaced one keeps its own permissions.
int ReplaceFileSafely(const std::string& path, std::string_view bytes, mode_t mode = 0600,
                      Durability durability = Durability::Synced);

/// Appends `bytes` to the file at `path`, creating it with `mode` when missing; `firstBytes` go
/// before them when the file is empty.
int AppendFileSafely(const std::string& path, std::string_view firstBytes, std::string_view bytes,
                     mode_t mode = 0600);

/// Opens the file at `path` for appending (creating it with `mode`), as AppendFileSafely checks
/// it. A descriptor (close-on-exec), or −1 with errno set.
int OpenForAppendSafely(const std::string& path, mode_t mode = 0600);

/// Makes every missing level of the folder `path`, each private to the user (0700). True when
/// `path` is a folder afterwards.
bool MakeFolderPath(const std::string& path);

/// Opens the regular file at `path` for reading, never through a link at `path`; `size` gets its
/// size. A descriptor (close-on-exec), or −1 for anything else (missing, a link, a folder, a
/// device).
int OpenRegularFileSafely(const std::string& path, off_t& size);

/// True when `path` itself is a symbolic link (a link in the folders above it does not count).
bool IsSymbolicLink(const std::string& path);

/// Takes the group's and others' permissions away from `path` and, for a folder, from everything
/// below it that belongs to this user, never following a link. For private folders made before
/// they were made private. Returns how many entries changed.
int MakePrivate(const std::string& path);

/// Walks the open folder `folder` (the walk takes it over and closes it), never following a link:
/// `visit` sees each entry but "." and ".." with the folder's descriptor, its name and its own
/// status (a link's, not its target's); entries whose status cannot be read are passed over.
/// Returns the sum of what `visit` returned.
int VisitFolderEntries(
    int folder, const std::function<int(int dir, const char* name, const struct stat&)>& visit);

/// Opens the folder `name` in the folder `dir` for reading, refusing a link. −1 when it cannot.
int OpenSubfolder(int dir, const char* name);
