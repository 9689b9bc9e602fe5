// WideString.h — the program's wide text. Windows counts UTF-16 units; on Linux a wchar_t holds a
// whole code point, so one std::wstring character is one character the user sees (or one mark).
#pragma once

#include <string>

using WideString = std::wstring;
