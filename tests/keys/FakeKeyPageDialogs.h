// FakeKeyPageDialogs.h — the key page's conversations answered by the test: every page's (see
// tests/app/FakePageDialogs.h), the custom-key dialog, which runs `editKey`, and the choice of
// applications, which gives `chosenApplications`.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "keys/KeyPageDialogs.h"
#include "tests/app/FakePageDialogs.h"

class FakeKeyPageDialogs : public FakePageDialogs<KeyPageDialogs> {
public:
    std::vector<CustomKeyRequest> edits;
    std::function<bool(const CustomKeyRequest&)> editKey;

    bool EditKey(const CustomKeyRequest& request) override {
        edits.push_back(request);
        return editKey ? editKey(request) : false;
    }
    /// The applications the user chooses (nothing: the dialog is cancelled).
    std::optional<std::vector<WideString>> chosenApplications;
    std::vector<WideString> applicationDialogs;  // the profile names asked about
    bool ChooseApplications(const WideString& profileName,
                            std::vector<WideString>& applications) override {
        applicationDialogs.push_back(profileName);
        if (!chosenApplications) return false;
        applications = *chosenApplications;
        return true;
    }
};
