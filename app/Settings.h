// Settings.h — the user's settings of the program ("LCID", "exit_mode", the screen-sharing
// permission "screen_cast_token"), kept in the settings file of the software name. Numbers are
// decimal texts; a missing or non-numeric value reads as 0. UI thread (the settings page, the
// light page and start-up); every call opens and closes the file.
#pragma once

#include "base/WideString.h"

/// What closing the main window does ("exit_mode").
enum ExitMode : int { kExitModeAsk = 0, kExitModeHide = 1, kExitModeExit = 2 };

/// The number held by `valueName`; 0 when the file or the value is missing or not a number.
/// A missing settings file is created (empty) on the way.
int ReadSettingInt(const WideString& valueName);

/// The text held by `valueName`; empty when the file or the value is missing.
WideString ReadSettingText(const WideString& valueName);

/// Stores `text` as `valueName`. Nothing is written and nothing is reported when the settings
/// file cannot be created or written.
void WriteSettingString(const WideString& valueName, const WideString& text);

/// "LCID" as ReadSettingInt reads it, but 2052 when the settings file can be neither read nor
/// created, and 0 when it has just been created.
int ReadLanguageSetting();

/// Stores `language` as the decimal text of "LCID".
void WriteLanguageSetting(int language);

/// The language of this run from the stored one and the user's own: the stored value when it is
/// set, else the user's language. `store` receives the value to remember for the next start
/// (2052 for a Chinese user, 1033 for everybody else), or 0 when nothing needs storing.
int ChooseLanguage(int stored, int userLanguage, int& store);
