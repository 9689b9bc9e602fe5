// KeyActions.cpp — the computer's own key actions.
#include "keys/KeyActions.h"

#include <cstdio>
#include <cwctype>
#include <mutex>
#include <thread>

#include "app/PageHost.h"
#include "base/TextConvert.h"
#include "base/WideTrim.h"
#include "platform/DesktopNotification.h"
#include "platform/PasteKeys.h"
#include "platform/ProgramLaunch.h"
#include "platform/ShellOpen.h"
#include "vornui/native/Clipboard.h"

namespace {

using std::chrono::milliseconds;

// The paste: V is held as a typing user holds it; the target window asks for the clipboard's
// content after the keys, so the old text comes back only once it surely has.
constexpr milliseconds kPasteHold{100};
constexpr milliseconds kPasteSettle{600};

/// Schemes written without "//" that an address may carry.
constexpr const wchar_t* kSchemesWithoutSlashes[] = {L"mailto:", L"tel:", L"magnet:"};

bool IsAsciiLetter(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

bool StartsWithNoCase(const WideString& text, const WideString& start) {
    if (text.size() < start.size()) return false;
    for (size_t i = 0; i < start.size(); ++i) {
        if (std::towlower(text[i]) != std::towlower(start[i])) return false;
    }
    return true;
}

/// Shared by the runner and the paste threads that outlive a call.
struct PasteState {
    int pending = 0;    // pastes whose clipboard is not restored yet (UI thread)
    WideString saved;   // the clipboard's text before the first of them (UI thread)
    WideString pasted;  // the text the last one put there (UI thread)
    std::mutex hostLock;
    PageHost* host = nullptr;  // null once the runner is gone: a late paste thread posts nothing
};

class ComputerActions final : public KeyActionRunner {
public:
    explicit ComputerActions(PageHost& host) { state_->host = &host; }
    ~ComputerActions() override {
        std::lock_guard<std::mutex> lock(state_->hostLock);
        state_->host = nullptr;
    }

    bool StartProgram(const WideString& path) override { return LaunchProgram(ToUtf8(path)); }

    bool OpenAddress(const WideString& address) override {
        return !address.empty() && ShellOpen(address);
    }

    bool PasteText(const WideString& text) override {
        namespace clipboard = VornUI::native;
        std::shared_ptr<PasteState> state = state_;
        // Several pastes in a row restore what was there before the first.
        if (state->pending == 0) state->saved = clipboard::GetClipboardText();
        if (!clipboard::SetClipboardText(text)) return false;
        ++state->pending;
        state->pasted = text;
        std::thread([state] {
            PressControlV(kPasteHold);
            std::this_thread::sleep_for(kPasteSettle);
            std::lock_guard<std::mutex> lock(state->hostLock);
            if (!state->host) return;
            state->host->PostToUi([state] {
                if (--state->pending > 0) return;
                // A text the user copied meanwhile stays.
                if (clipboard::GetClipboardText() == state->pasted)
                    clipboard::SetClipboardText(state->saved);
            });
        }).detach();
        return true;
    }

    void Notify(const WideString& message) override {
        std::thread([text = ToUtf8(message)] {
            if (!ShowDesktopNotification("Tessarin", "Tessarin", text))
                std::fprintf(stderr, "Tessarin: %s\n", text.c_str());
        }).detach();
    }

private:
    std::shared_ptr<PasteState> state_ = std::make_shared<PasteState>();
};

}  // namespace

std::unique_ptr<KeyActionRunner> MakeComputerActions(PageHost& host) {
    return std::make_unique<ComputerActions>(host);
}

WideString AddressWithScheme(const WideString& address) {
    const WideString trimmed = TrimmedWide(address);
    if (trimmed.empty()) return {};
    // A scheme: a letter, then letters, digits, "+", "-" or ".", then "://".
    size_t end = 0;
    while (end < trimmed.size()) {
        const wchar_t c = trimmed[end];
        const bool schemeCharacter =
            IsAsciiLetter(c) ||
            (end > 0 && ((c >= L'0' && c <= L'9') || c == L'+' || c == L'-' || c == L'.'));
        if (!schemeCharacter) break;
        ++end;
    }
    if (end > 0 && trimmed.compare(end, 3, L"://") == 0) return trimmed;
    for (const wchar_t* scheme : kSchemesWithoutSlashes) {
        if (StartsWithNoCase(trimmed, scheme)) return trimmed;
    }
    return L"https://" + trimmed;
}
