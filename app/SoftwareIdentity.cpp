// SoftwareIdentity.cpp — reading and keeping the software name.
#include "app/SoftwareIdentity.h"

#include <mutex>

#include "markup/MarkupDocument.h"

namespace {

// Reads and writes of softwareName both take this lock, and GetSoftwareName returns a copy made
// under it.
std::mutex nameMutex;  // guards softwareName
WideString softwareName = kBuiltInSoftwareName;

}  // namespace

// Each missing step returns nothing; entering `config` makes the search for `software` look inside
// it.
std::optional<WideString> ReadSoftwareName(const WideString& programFolder) {
    MarkupDocument document;
    if (!document.LoadFile(programFolder + L"config.xml")) return std::nullopt;
    if (!document.FindElement(L"config") || !document.EnterElement()) return std::nullopt;
    if (!document.FindElement(L"software")) return std::nullopt;
    return document.GetAttribute(L"name");
}

WideString GetSoftwareName() {
    std::lock_guard lock(nameMutex);
    return softwareName;
}

void SetSoftwareName(const WideString& name) {
    std::lock_guard lock(nameMutex);
    softwareName = name;
}
