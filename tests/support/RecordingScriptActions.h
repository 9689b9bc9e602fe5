// RecordingScriptActions.h — the key and light pages as the scripting interface sees them,
// standing in for both: each action a script's call reaches is written down as text ("select 2",
// "brightness 3", "colour 00A0FF", "keys 04=0000FF" …), and export and import succeed or fail as
// the test says. Also the plain profile texts and the named keys their fake windows are made of.
// Shared by the scripting tests and the scripting fuzz target.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/ScriptHost.h"
#include "base/WideString.h"
#include "storage/ProfileTexts.h"

struct RecordingScriptActions : script::ProfileActions, script::LightActions {
    std::vector<std::string> done;
    bool exportWorks = true;
    bool importWorks = true;

    void SelectProfile(int id) override { done.push_back("select " + std::to_string(id)); }
    void FollowProfile(int id) override { done.push_back("follow " + std::to_string(id)); }
    bool ExportProfile(int id, const WideString&) override {
        done.push_back("export " + std::to_string(id));
        return exportWorks;
    }
    bool ImportProfile(const WideString&) override {
        done.push_back("import");
        return importWorks;
    }
    void ApplicationsChanged() override { done.push_back("applications"); }
    void ChooseMode(int mode) override { done.push_back("mode " + std::to_string(mode)); }
    void SetBrightness(int value) override {
        done.push_back("brightness " + std::to_string(value));
    }
    void SetSpeed(int value) override { done.push_back("speed " + std::to_string(value)); }
    void SetDirection(int direction) override {
        done.push_back("direction " + std::to_string(direction));
    }
    void SetColour(uint32_t bgr) override {
        char text[32];
        std::snprintf(text, sizeof text, "colour %06X", bgr);
        done.push_back(text);
    }
    void SetMulticolour(bool on) override { done.push_back(on ? "multicolour" : "single colour"); }
    void SetKeyColours(const std::vector<std::pair<int, uint32_t>>& colours) override {
        std::string text = "keys";
        for (const auto& [code, bgr] : colours) {
            char entry[32];
            std::snprintf(entry, sizeof entry, " %02X=%06X", code, bgr);
            text += entry;
        }
        done.push_back(text);
    }
};

/// Profile texts that name every profile "Profile" and keep every name as it is.
inline ProfileTexts PlainProfileTexts() {
    ProfileTexts texts;
    texts.loadText = [](int) { return WideString(L"Profile"); };
    texts.currentLanguage = [] { return 1033; };
    texts.localiseDefaultName = [](const WideString& name, const std::vector<WideString>&,
                                   const WideString&) { return name; };
    return texts;
}

/// A layout's key as scripts name it: by its code, its name or its description.
inline LayoutKey NamedKey(int code, const wchar_t* name, const wchar_t* desc) {
    LayoutKey key;
    key.code = code;
    key.name = name;
    key.desc = desc;
    return key;
}
