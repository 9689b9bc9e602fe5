// AccessWords.h — the actions the toolkit's objects offer ("click", "toggle", "select", "menu",
// "paint") with the words a screen reader says for them. The toolkit knows no language: the
// program hands it the words of its current language (SetActionWords); until then they are
// English. UI thread only.
#pragma once

#include <functional>

#include "vornui/access/Accessible.h"

namespace VornUI::access {

enum class Verb { Click, Toggle, Select, Menu, Paint };

/// The program's words for the verbs, asked each time an action is described.
void SetActionWords(std::function<WideString(Verb)> words);
/// The action for `verb`: its fixed name and the current word for it.
Action MakeAction(Verb verb);

}  // namespace VornUI::access
