// ProfileExchange.h — profile files: a profile's key assignments with the macros they play, as
// XML that another installation can import.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "base/WideString.h"
#include "storage/TableRecords.h"

class DeviceDatabase;

/// Writes the key rows of `profile` (Fn layer 0) and every macro they play to `path`, under the
/// name `shownName`. True when the file was written. Any thread.
bool ExportProfile(DeviceDatabase& database, int profile, const WideString& shownName,
                   const WideString& path);

/// One macro as a profile file carries it: the id it had where it was exported, its header and
/// its records (record_index 0, 1, 2 … in file order).
struct ProfileFileMacro {
    int oldId = 0;
    MacroData header;
    std::vector<MacroRecord> records;
};

/// What a profile file holds: its key rows (Fn layer as written, no profile yet) and its macros,
/// in file order. Rows whose action runs on this computer (types 8 to 11) also carry the `param`
/// of their extra data (the program's path, the target profile's id), keyed by row index.
struct ProfileFileContent {
    std::vector<KeyMacroData> keys;
    std::vector<ProfileFileMacro> macros;
    std::map<size_t, WideString> keyParams;
};

/// Reads the profile file at `path`. False when it does not exist, is too large, does not parse
/// or its root is not `profile`; missing attributes read as 0 or empty text. Any thread.
bool ReadProfileFile(const WideString& path, ProfileFileContent& content);

struct ProfileImportResult {
    bool imported = false;
    WideString name;               ///< the profile's name after the import
    std::vector<int> newMacroIds;  ///< macros created, in file order
    int skippedKeys = 0;           ///< rows of the file that could not be used (not stored)
    int skippedRecords = 0;        ///< macro records that cannot be played (not stored)
    /// Names of the file (the profile's, its new macros') longer than a typed name may be, as the
    /// file gave them: they were shortened.
    std::vector<WideString> longNames;
};

/// Tells whether a key code is on the loaded keyboard's layout; empty: every code is.
using KeyCodeFilter = std::function<bool(int keyCode)>;

/// Replaces the key rows of `profile` with those of the profile file at `path`. Macros of the file
/// that the database already has (same name and id) are used as they are; the others are created
/// and the keys that play them point to the new ids. Keys whose action runs on this computer get
/// new extra-data rows; a profile switch points to the profile of that name here (else to the
/// same id, when it exists). Rows that cannot be used — an unknown type, a key code off the
/// layout (`keyOnLayout`) or out of range, a negative value, a macro or target that is nowhere,
/// a program without its path — are left out and counted. New macros pass the checks of a macro
/// file and get names the macro list does not have yet. The profile is renamed after the file
/// (the name is kept when the file name gives none) and becomes the active one; names longer than
/// a typed name are shortened and listed in `longNames`. Everything happens
/// in one transaction: a file that cannot be read or any failed write changes nothing. Any thread.
ProfileImportResult ImportProfile(DeviceDatabase& database, int profile, const WideString& path,
                                  const KeyCodeFilter& keyOnLayout = {});

/// The database half of ImportProfile: writes `content` into `profile` and names it `name` (an
/// empty name keeps the stored one).
ProfileImportResult ImportProfileContent(DeviceDatabase& database, int profile,
                                         const ProfileFileContent& content, const WideString& name,
                                         const KeyCodeFilter& keyOnLayout = {});
