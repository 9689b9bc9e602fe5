// ForbiddenWords.cpp — the forbidden words and the substring check.
#include "storage/ForbiddenWords.h"

namespace {

// Lower-cases the letters that can spell a forbidden word: the words are plain Latin letters
// and Chinese characters, and Chinese has no letter case.
WideString LowerCase(const WideString& text) {
    WideString lower = text;
    for (wchar_t& c : lower) {
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
        // Full-width Latin capitals (Ａ–Ｚ) and small letters (ａ–ｚ) read as the plain letters.
        else if (c >= 0xFF21 && c <= 0xFF3A)
            c = static_cast<wchar_t>(c - 0xFF21 + L'a');
        else if (c >= 0xFF41 && c <= 0xFF5A)
            c = static_cast<wchar_t>(c - 0xFF41 + L'a');
    }
    return lower;
}

}  // namespace

const std::vector<WideString>& ForbiddenWords() {
    static const std::vector<WideString> words = {
        L"fuck",    L"shit",   L"bitch",  L"cunt", L"whore", L"slut", L"nazi", L"porn",
        L"asshole", L"nigger", L"faggot", L"傻逼", L"操你",  L"婊子", L"法轮",
    };
    return words;
}

bool ContainsForbiddenWord(const WideString& name) {
    const WideString lower = LowerCase(name);
    for (const WideString& word : ForbiddenWords()) {
        if (lower.find(word) != WideString::npos) return true;
    }
    return false;
}
