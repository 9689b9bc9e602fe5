// Startup.h — the program's start before the main window: the software name, the single-instance
// guard, the language of the texts and the data folder's "db" folder. Main thread.
#pragma once

#include <memory>

#include "platform/SingleInstance.h"

struct StartupResult {
    /// False when another instance runs: it was asked to show itself and this one ends with 0.
    bool proceed = true;
    /// The guard of the first instance; held until the process ends. Null when it could not be
    /// taken (the program then runs unguarded).
    std::unique_ptr<SingleInstance> guard;
};

/// Reads the software name from config.xml, takes the single-instance guard (or activates the
/// running instance), chooses the language of this run (storing the first choice) and creates
/// the data folder's "db" folder.
StartupResult RunStartup();

/// Creates the data folder's "db" folder (private to the user) and takes the group's and
/// others' permissions away from the data and settings folders and what they hold.
void PrepareUserFolders();

/// The language step alone: `CurrentLanguage` becomes the stored language, or on a first run the
/// user's own. Returns what a first run stores for the next start (2052 or 1033), 0 when a
/// language is stored already: the caller stores it (WriteLanguageSetting, a file synced to disk)
/// where the write delays nothing.
int ChooseStartLanguage();
