// ProfileExchange.h — profile files: a profile's key assignments with the macros they play, as
// XML that another installation can import.
#pragma once

#include <vector>

#include "base/WideString.h"

class DeviceDatabase;

/// Writes the key rows of `profile` (Fn layer 0) and every macro they play to `path`, under the
/// name `shownName`. True when the file was written. Any thread.
bool ExportProfile(DeviceDatabase& database, int profile, const WideString& shownName, const WideString& path);

struct ProfileImportResult {
    bool imported = false;
    WideString name;              ///< the profile's name after the import
    std::vector<int> newMacroIds; ///< macros created, in file order
};

/// Replaces the key rows of `profile` with those of the profile file at `path`. Macros of the file
/// that the database already has (same name and id) are used as they are; the others are created
/// and the keys that play them point to the new ids. The profile is renamed after the file (the
/// name is kept when the file name gives none) and becomes the active one. Everything happens in
/// one transaction: a file that cannot be read or any failed write changes nothing. Any thread.
ProfileImportResult ImportProfile(DeviceDatabase& database, int profile, const WideString& path);
