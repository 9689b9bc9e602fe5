// DatabaseFileName.h — where a keyboard's database file lies in the data folder, with keyboard
// names made safe as one file name.
#pragma once

#include <string>

#include "base/WideString.h"

/// The file-name part made from a keyboard name: ordinary names (letters of any script, digits,
/// spaces, punctuation) stay as they are; "/", "\", "%" and control characters become "%XX" of
/// their byte, so no name can reach outside the folder and different names stay different. The
/// UTF-8 result is cut (at a character boundary) to keep the file name within 255 bytes. Any
/// thread.
std::string SafeKeyboardFileName(const WideString& keyboardName);

/// "<folder>/db/<safe name>_data_v1.db" as a UTF-8 file-system path; backslashes in `folder`
/// become slashes. Any thread.
std::string DatabaseFilePath(const WideString& dataFolder, const WideString& keyboardName);
