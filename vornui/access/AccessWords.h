// AccessWords.h — the words a screen reader says for what the toolkit itself shows: the actions
// its objects offer ("click", "toggle", "select", "menu", "paint") and the colour of a swatch.
// The toolkit knows no language: the program hands it the words of its current language
// (SetActionWords, SetColourWords); until then actions are English and colours are numbers.
// UI thread only.
#pragma once

#include <functional>

#include "vornui/access/Accessible.h"

namespace VornUI::access {

enum class Verb { Click, Toggle, Select, Menu, Paint };

/// The program's words for the verbs, asked each time an action is described.
void SetActionWords(std::function<WideString(Verb)> words);
/// The action for `verb`: its fixed name and the current word for it.
Action MakeAction(Verb verb);

/// The program's word for a colour (0x00BBGGRR), asked each time a swatch is named.
void SetColourWords(std::function<WideString(DWORD)> words);
/// The word for `colour`; "#RRGGBB" until the program gave its words.
WideString ColourName(DWORD colour);

}  // namespace VornUI::access
