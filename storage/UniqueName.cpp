// UniqueName.cpp — first free numbered name; names of imported profiles and macros.
#include "storage/UniqueName.h"

#include <algorithm>

#include "base/WideFormat.h"

// Each n costs a linear scan of taken: with "Profile 1" and "Profile 2" taken, "Profile 3" comes
// back; with every number from 1 to 1000 taken, the loop ends holding "Profile 1000".
WideString MakeUniqueName(const WideString& base, const std::vector<WideString>& taken) {
    constexpr int kLastNumber = 1000;
    WideString name;
    for (int n = 1; n <= kLastNumber; ++n) {
        name = FormatWide(L"%s %d", base, n);
        if (std::find(taken.begin(), taken.end(), name) == taken.end()) break;
    }
    return name;
}

WideString ShortenedName(const WideString& name) {
    return name.substr(0, kMaxNameLength);
}

WideString FreeImportedName(const WideString& wanted, const std::vector<WideString>& taken) {
    const auto isTaken = [&taken](const WideString& name) {
        return std::find(taken.begin(), taken.end(), name) != taken.end();
    };
    WideString name = ShortenedName(wanted);
    constexpr int kLastNumber = 1000;
    for (int n = 1; n <= kLastNumber && isTaken(name); ++n) {
        const WideString number = FormatWide(L" %d", n);
        // The base is cut from the uncut wanted text so that the number still fits: "Long Name
        // Here" with " 1" keeps 8 characters, giving "Long Nam 1"; trailing spaces are then
        // dropped.
        WideString base = wanted.substr(0, kMaxNameLength - number.size());
        while (!base.empty() && base.back() == L' ') base.pop_back();
        name = base + number;
    }
    return name;
}

WideString JoinNames(const std::vector<WideString>& names) {
    WideString joined;
    // The separator goes in only once joined already holds text.
    for (const WideString& name : names) joined += (joined.empty() ? L"" : L", ") + name;
    return joined;
}
