// UniqueName.cpp — first free numbered name.
#include "storage/UniqueName.h"

#include <algorithm>

#include "base/WideFormat.h"

WideString MakeUniqueName(const WideString& base, const std::vector<WideString>& taken) {
    constexpr int kLastNumber = 1000;
    WideString name;
    for (int n = 1; n <= kLastNumber; ++n) {
        name = FormatWide(L"%s %d", base, n);
        if (std::find(taken.begin(), taken.end(), name) == taken.end()) break;
    }
    return name;
}
