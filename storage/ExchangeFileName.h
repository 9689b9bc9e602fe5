// ExchangeFileName.h — the name an imported profile or macro takes from its file name.
#pragma once

#include "base/WideString.h"

/// The file name of `path` without its folder (either slash) and without everything from its
/// first "." on: "exports/Gaming.old.xml" gives "Gaming". Any thread.
WideString NameFromExchangeFile(const WideString& path);
