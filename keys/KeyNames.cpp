// KeyNames.cpp — replacement tables of the key names.
#include "keys/KeyNames.h"

#include <mutex>
#include <utility>

namespace Tessarin {
namespace {

struct NamedKey {
    uint32_t virtualKey;
    const wchar_t* name;
};

// Both variants: keys whose layout names differ between systems or are abbreviated oddly.
constexpr NamedKey kCommonNames[] = {
    {19, L"Pause"},    {44, L"Print Screen"}, {91, L"Windows"},
    {92, L"RWindows"}, {93, L"Application"},  {144, L"Num Lock"},
};

// The custom-key dialog names the punctuation keys by both characters they carry.
constexpr NamedKey kCustomKeyNames[] = {
    {186, L";:"}, {187, L"=+"}, {188, L"<,"},   {189, L"-_"}, {190, L">."},  {191, L"?/"},
    {192, L"`~"}, {219, L"[{"}, {220, L"\\||"}, {221, L"]}"}, {222, L"'\""},
};

// The sided modifier codes the recorder stores, including those that RecordedVirtualKey folds the
// generic 16, 17 and 18 into.
constexpr NamedKey kRecorderNames[] = {
    {160, L"Shift"}, {161, L"RShift"}, {162, L"Ctrl"},
    {163, L"RCtrl"}, {164, L"Alt"},    {165, L"RAlt"},
};

// Media and browser keys only reach the recorder with a usable code through the keyboard grab.
constexpr NamedKey kHookOnlyNames[] = {
    {166, L"Web-Backward"}, {167, L"Web-Forward"},   {168, L"Web-Refresh"}, {169, L"Web-Stop"},
    {170, L"Web-Search"},   {171, L"Web-Favorites"}, {172, L"Web-Home"},    {173, L"Vol Mute"},
    {174, L"Vol Down"},     {175, L"Vol Up"},        {176, L"Next Track"},  {177, L"Prev Track"},
    {178, L"Stop"},         {179, L"Play/Pause"},    {180, L"EMail"},       {181, L"Multimedia"},
    {182, L"My Computer"},  {183, L"Calculator"},
};

// Searches the table in order; the first entry with the code wins, and nullptr means the table has
// no fixed name for it.
template <size_t N>
const wchar_t* Lookup(const NamedKey (&table)[N], uint32_t virtualKey) {
    for (const NamedKey& entry : table) {
        if (entry.virtualKey == virtualKey) return entry.name;
    }
    return nullptr;
}

// Function-local statics are built on first use, so naming a key before any source is installed
// finds an empty source rather than an unbuilt one.
std::mutex& SourceLock() {
    static std::mutex lock;
    return lock;
}

LayoutKeyNameSource& InstalledSource() {
    static LayoutKeyNameSource source;
    return source;
}

}  // namespace

// Assigned under the same lock that VirtualKeyName copies under, so a reader never sees a
// half-replaced std::function.
void SetLayoutKeyNameSource(LayoutKeyNameSource source) {
    std::lock_guard guard(SourceLock());
    InstalledSource() = std::move(source);
}

uint32_t RecordedVirtualKey(uint32_t virtualKey) {
    switch (virtualKey) {
        case 16:
            return 160;
        case 17:
            return 162;
        case 18:
            return 164;
        default:
            return virtualKey;
    }
}

// The keypad table is checked first, and only for non-extended events, whatever virtual key was
// reported. Scan 71 without the extended bit gives 103 even when the virtual key is Home (36),
// while scan 71 with the extended bit falls through and keeps 36. Scan 28 counts as keypad Enter
// only when extended; the non-extended scan 28 keeps its virtual key.
uint32_t RecorderVirtualKey(const KeyEvent& event) {
    // Scan codes of the keypad's digit and decimal keys (set 1, not extended) and the keypad
    // keys they are.
    struct KeypadKey {
        uint32_t scanCode;
        uint32_t virtualKey;
    };
    static constexpr KeypadKey kKeypad[] = {
        {71, 103}, {72, 104}, {73, 105}, {75, 100}, {76, 101}, {77, 102},
        {79, 97},  {80, 98},  {81, 99},  {82, 96},  {83, 110},
    };
    constexpr uint32_t kEnterScanCode = 28;
    constexpr uint32_t kRightShiftScanCode = 54;
    if (!event.extended) {
        for (const KeypadKey& key : kKeypad) {
            if (key.scanCode == event.scanCode) return key.virtualKey;
        }
    } else if (event.scanCode == kEnterScanCode) {
        return 108;
    }
    switch (event.virtualKey) {
        case 16:
            // Only scan code 54 gives 161; any other scan code with the generic Shift gives 160.
            return event.scanCode == kRightShiftScanCode ? 161 : 160;
        case 17:
            return event.extended ? 163 : 162;
        case 18:
            return event.extended ? 165 : 164;
        default:
            return event.virtualKey;
    }
}

// The source is copied under the lock and called after the lock is released, so a slow layout
// lookup does not hold it.
WideString VirtualKeyName(uint32_t virtualKey, KeyNameVariant variant) {
    LayoutKeyNameSource source;
    {
        std::lock_guard guard(SourceLock());
        source = InstalledSource();
    }
    return VirtualKeyName(virtualKey, variant, source);
}

WideString VirtualKeyName(uint32_t virtualKey, KeyNameVariant variant,
                          const LayoutKeyNameSource& source) {
    const wchar_t* fixed = nullptr;
    if (variant == KeyNameVariant::CustomKeyDialog) {
        // F13..F24 get fixed names in this dialog: 124 gives "F" + (124 - 111) = "F13".
        if (virtualKey >= 124 && virtualKey <= 135) return L"F" + std::to_wstring(virtualKey - 111);
        fixed = Lookup(kCustomKeyNames, virtualKey);
    } else {
        // Only the recorder variants fold the generic modifiers, so 16 becomes 160 and then
        // "Shift". In the custom-key dialog 16 is not folded; it goes on to the common table and
        // then to the layout source.
        virtualKey = RecordedVirtualKey(virtualKey);
        fixed = Lookup(kRecorderNames, virtualKey);
        if (!fixed && variant == KeyNameVariant::RecorderKeyboardHook) {
            fixed = Lookup(kHookOnlyNames, virtualKey);
        }
    }
    // The common table serves every variant, after that variant's own table.
    if (!fixed) fixed = Lookup(kCommonNames, virtualKey);
    if (fixed) return fixed;
    // With no source installed, a key without a fixed name gets an empty name.
    return source ? source(virtualKey) : WideString();
}

}  // namespace Tessarin
