// AccessWords.cpp — verbs, their fixed names and their words.
#include "vornui/access/AccessWords.h"

namespace VornUI::access {
namespace {

struct VerbName {
    const char* name;
    const wchar_t* english;
};

// In the order of Verb.
constexpr VerbName kVerbs[] = {
    {"click", L"Click"},    {"toggle", L"Toggle"}, {"select", L"Select"},
    {"menu", L"Open menu"}, {"paint", L"Paint"},
};

std::function<WideString(Verb)>& Words() {
    static std::function<WideString(Verb)> words;
    return words;
}

}  // namespace

void SetActionWords(std::function<WideString(Verb)> words) {
    Words() = std::move(words);
}

Action MakeAction(Verb verb) {
    const VerbName& v = kVerbs[static_cast<int>(verb)];
    WideString text = Words() ? Words()(verb) : WideString();
    return {v.name, text.empty() ? WideString(v.english) : text};
}

}  // namespace VornUI::access
