// AccessWords.cpp — verbs, their fixed names and their words; colour words.
#include "vornui/access/AccessWords.h"

#include <cstdio>

namespace VornUI::access {
namespace {

// The fixed name scripts match, paired with the English word used when the program supplies none.
struct VerbName {
    const char* name;
    const wchar_t* english;
};

// In the order of Verb.
constexpr VerbName kVerbs[] = {
    {"click", L"Click"},    {"toggle", L"Toggle"}, {"select", L"Select"},
    {"menu", L"Open menu"}, {"paint", L"Paint"},
};

// A function-local static, so it is empty until SetActionWords is called.
std::function<WideString(Verb)>& Words() {
    static std::function<WideString(Verb)> words;
    return words;
}

std::function<WideString(DWORD)>& ColourWords() {
    static std::function<WideString(DWORD)> words;
    return words;
}

}  // namespace

void SetActionWords(std::function<WideString(Verb)> words) {
    Words() = std::move(words);
}

// kVerbs is indexed by the Verb's value, so its rows must stay in the enum's order. An empty word
// from the program also falls back to English.
Action MakeAction(Verb verb) {
    const VerbName& v = kVerbs[static_cast<int>(verb)];
    WideString text = Words() ? Words()(verb) : WideString();
    return {v.name, text.empty() ? WideString(v.english) : text};
}

void SetColourWords(std::function<WideString(DWORD)> words) {
    ColourWords() = std::move(words);
}

// The low byte is red, so 0x00336699 prints as "#996633". The buffer holds exactly '#', six digits
// and the terminator.
WideString ColourName(DWORD colour) {
    WideString word = ColourWords() ? ColourWords()(colour) : WideString();
    if (!word.empty()) return word;
    wchar_t hex[8];
    std::swprintf(hex, 8, L"#%02X%02X%02X", unsigned(colour & 0xFF), unsigned((colour >> 8) & 0xFF),
                  unsigned((colour >> 16) & 0xFF));
    return hex;
}

}  // namespace VornUI::access
