// FocusFollower.cpp — the ids of a focused window, and the follower chosen for the session.
#include "platform/FocusFollower.h"

#include "platform/WlrToplevelFollower.h"
#include "platform/X11FocusFollower.h"

// The class comes first, and the instance is added only when it is non-empty and differs. For
// example, "Firefox"/"Navigator" gives both, "Steam"/"Steam" gives one, and an empty class with
// instance "x" gives ["x"].
std::vector<std::string> FocusedWindow::Ids() const {
    std::vector<std::string> ids;
    if (!className.empty()) ids.push_back(className);
    if (!instance.empty() && instance != className) ids.push_back(instance);
    return ids;
}

std::unique_ptr<FocusFollower> StartFocusFollower(FocusFollower::Callback callback,
                                                  Tessarin::FocusSource& chosen,
                                                  std::string& error) {
    Tessarin::SessionFacts facts = Tessarin::ReadSessionFacts();
    std::unique_ptr<FocusFollower> toplevels;
    // The toplevel follower is started before the choice because its Start result is the
    // foreignToplevels fact. If that start fails, the object is dropped on return and the choice
    // becomes External.
    if (Tessarin::IsWaylandSession(facts)) {
        // Whether the compositor lists toplevels is known only by asking it.
        toplevels = std::make_unique<WlrToplevelFollower>();
        facts.foreignToplevels = toplevels->Start(callback, error);
    }
    chosen = Tessarin::ChooseFocusSource(facts);
    switch (chosen) {
        case Tessarin::FocusSource::WlrToplevels:
            return toplevels;
        case Tessarin::FocusSource::X11ActiveWindow: {
            auto x11 = std::make_unique<X11FocusFollower>();
            if (x11->Start(std::move(callback), error)) return x11;
            // When the X11 follower cannot start, `chosen` is lowered to External, so the caller
            // reports the source that actually remains.
            chosen = Tessarin::FocusSource::External;
            return nullptr;
        }
        case Tessarin::FocusSource::External:
            break;
    }
    return nullptr;
}
