// ExchangeFileName.cpp — names from exchange file names.
#include "storage/ExchangeFileName.h"

WideString NameFromExchangeFile(const WideString& path) {
    const size_t slash = path.find_last_of(L"/\\");
    WideString name = slash == WideString::npos ? path : path.substr(slash + 1);
    // The first dot ends the name: "a.b.xml" gives "a", and ".xml" gives empty text.
    const size_t dot = name.find(L'.');
    if (dot != WideString::npos) name.erase(dot);
    return name;
}
