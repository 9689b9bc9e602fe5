// VirtualKeyboardInstall.cpp — choosing between the real and the virtual keyboards.
#include "device/virtual/VirtualKeyboardInstall.h"

#include <algorithm>

#include "device/DeviceManager.h"
#include "device/HidapiTransport.h"
#include "device/virtual/VirtualKeyboardSet.h"

namespace Tessarin {
namespace {

/// The identity of `model` in `mode`, else in the first mode its catalogue lines have.
bool ChooseIdentity(const std::vector<DeviceMatch>& catalogue, const VirtualKeyboardModel& model,
                    int mode, VirtualKeyboardOptions& options) {
    // Tries the requested mode first; when that fails, the search below finds the first catalogue
    // line of the model's device type and retries with that line's mode. So a type catalogued only
    // in mode 1 still gets an identity when mode 0 was asked for.
    if (ChooseVirtualIdentity(catalogue, model.device_type, mode, options)) return true;
    const auto first = std::find_if(catalogue.begin(), catalogue.end(), [&](const DeviceMatch& m) {
        return m.device_type == model.device_type;
    });
    // False only when the device type has no catalogue line at all, which InstallVirtualKeyboards
    // reports as an error.
    return first != catalogue.end() &&
           ChooseVirtualIdentity(catalogue, model.device_type, first->mode, options);
}

}  // namespace

// Matches on vid and pid alone, so any enumerated interface of a catalogued keyboard counts as
// present, whatever mode or interface the catalogue line describes.
bool RealKeyboardPresent(const std::vector<DeviceMatch>& catalogue) {
    HidapiTransport transport;
    for (const HidInterfaceInfo& info : transport.Enumerate()) {
        for (const DeviceMatch& match : catalogue) {
            if (match.vid == info.vid && match.pid == info.pid) return true;
        }
    }
    return false;
}

std::vector<std::shared_ptr<VirtualKeyboard>> InstallVirtualKeyboards(
    const std::vector<DeviceMatch>& catalogue, const std::vector<VirtualKeyboardModel>& models,
    std::string& error, int mode) {
    std::vector<VirtualKeyboardOptions> identities;
    // Every model is checked against all earlier ones and given an identity before any keyboard is
    // built. A failure at any model therefore returns with nothing created and DeviceManager
    // untouched.
    for (size_t i = 0; i < models.size(); ++i) {
        const VirtualKeyboardModel& model = models[i];
        for (size_t j = 0; j < i; ++j) {
            // Two keyboards of one model would present the same interfaces.
            if (models[j].device_type == model.device_type) {
                error = "two virtual keyboards of the same model (" + model.name + ")";
                return {};
            }
            // Models with an empty folder keep their state in memory only, so any number of them
            // may coexist; only named folders must differ.
            if (!model.folder.empty() && models[j].folder == model.folder) {
                error = "two virtual keyboards in the same folder (" + model.folder + ")";
                return {};
            }
        }
        VirtualKeyboardOptions options;
        if (!ChooseIdentity(catalogue, model, mode, options)) {
            error = "the catalogue has no interface of the keyboard type " +
                    std::to_string(model.device_type);
            return {};
        }
        options.model = model.name;
        options.folder = model.folder;
        options.watch_unplug_file = !model.folder.empty();
        identities.push_back(options);
    }
    std::vector<std::shared_ptr<VirtualKeyboard>> keyboards;
    for (const VirtualKeyboardOptions& options : identities)
        keyboards.push_back(std::make_shared<VirtualKeyboard>(options));
    // With no models, nothing is installed and an empty list is returned with `error` left as it
    // was. A single keyboard serves as the transport itself, and several are wrapped in one set
    // that enumerates them all.
    if (keyboards.size() == 1) {
        DeviceManager::UseTransport(keyboards.front());
    } else if (!keyboards.empty()) {
        DeviceManager::UseTransport(std::make_shared<VirtualKeyboardSet>(keyboards));
    }
    return keyboards;
}

}  // namespace Tessarin
