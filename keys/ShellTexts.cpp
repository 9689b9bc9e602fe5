// ShellTexts.cpp — the shell's language services for the key page.
#include "keys/ShellTexts.h"

#include "app/Language.h"

ProfileTexts ShellTexts() {
    ProfileTexts texts;
    texts.loadText = [](int number) { return LoadText(number); };
    texts.currentLanguage = [] { return CurrentLanguage(); };
    texts.localiseDefaultName = [](const WideString& name, const std::vector<WideString>& words,
                                   const WideString& current) {
        // LocaliseDefaultName takes C strings, so each pointer points into an element of `words`;
        // the caller keeps that vector alive for the whole call, so none of these pointers dangles
        // before it returns.
        std::vector<const wchar_t*> pointers;
        for (const WideString& word : words) pointers.push_back(word.c_str());
        return LocaliseDefaultName(name, pointers, current);
    };
    return texts;
}
