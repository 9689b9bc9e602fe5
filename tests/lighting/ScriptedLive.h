// ScriptedLive.h — live lighting on scripted sources: an audio capture the test feeds and a
// painted display. Shared by the live-lighting tests.
#pragma once

#include <memory>

#include "LiveFakes.h"
#include "lighting/LiveLighting.h"

struct ScriptedLive {
    LiveFakes::ScriptedCapture* capture = nullptr;
    LiveFakes::PaintedDisplay display;
    std::unique_ptr<LiveLighting> live;

    ScriptedLive() {
        auto owned = std::make_unique<LiveFakes::ScriptedCapture>();
        capture = owned.get();
        LiveBackends backends;
        backends.audio = std::move(owned);
        backends.screen = display.Factory();
        live = std::make_unique<LiveLighting>(std::move(backends));
    }
};
