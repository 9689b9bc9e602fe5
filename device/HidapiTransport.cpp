// HidapiTransport.cpp — enumeration and writes through hidapi (hidraw).
#include "device/HidapiTransport.h"

#include <hidapi.h>

#include "base/TextConvert.h"

namespace Tessarin {
namespace {

// hid_error may return null, which gets a fixed text; otherwise only the text before the first CR
// or LF is kept, so "timed out\r\nretry" becomes "timed out", and text with no line break is kept
// whole.
std::string ErrorText(hid_device* device) {
    const wchar_t* text = hid_error(device);
    if (!text) return "unknown error";
    std::string narrow = ToUtf8(WideString(text));
    const size_t end = narrow.find_first_of("\r\n");
    return end == std::string::npos ? narrow : narrow.substr(0, end);
}

// Owns the handle from hid_open_path and closes it in its destructor; copying is deleted so the
// handle is closed exactly once.
class HidapiConnection final : public HidConnection {
public:
    explicit HidapiConnection(hid_device* device) : device_(device) {}
    ~HidapiConnection() override { hid_close(device_); }
    HidapiConnection(const HidapiConnection&) = delete;
    HidapiConnection& operator=(const HidapiConnection&) = delete;

    int Write(const uint8_t* data, size_t length) override {
        const int written = hid_write(device_, data, length);
        // A result of 0 also records the error text, but the count is returned unchanged for the
        // caller to judge.
        if (written < 1) lastError_ = ErrorText(device_);
        return written;
    }
    std::string LastError() const override { return lastError_; }

private:
    hid_device* device_;
    std::string lastError_;
};

}  // namespace

HidapiTransport::~HidapiTransport() {
    if (initialised_) hid_exit();
}

bool HidapiTransport::EnsureInitialised() {
    std::lock_guard guard(lock_);
    // Success is kept, but a failed hid_init is not, so the next call tries again; the lock keeps
    // two threads from initialising at once.
    if (!initialised_) initialised_ = hid_init() == 0;
    return initialised_;
}

std::vector<HidInterfaceInfo> HidapiTransport::Enumerate() {
    std::vector<HidInterfaceInfo> result;
    if (!EnsureInitialised()) return result;
    // Vendor and product 0 ask hidapi for every interface; the fields are copied out before the
    // list is freed, and a null path becomes an empty string.
    hid_device_info* list = hid_enumerate(0, 0);
    for (hid_device_info* info = list; info; info = info->next) {
        HidInterfaceInfo item;
        item.path = info->path ? info->path : "";
        item.vid = info->vendor_id;
        item.pid = info->product_id;
        item.release = info->release_number;
        item.usage_page = info->usage_page;
        item.usage = info->usage;
        item.interface_number = info->interface_number;
        // Product strings are deliberately not taken: a catalogue line naming a product must not
        // depend on what a device happens to report (the keyboards report none).
        result.push_back(std::move(item));
    }
    hid_free_enumeration(list);
    return result;
}

std::unique_ptr<HidConnection> HidapiTransport::Open(const std::string& path) {
    if (!EnsureInitialised()) return nullptr;
    hid_device* device = hid_open_path(path.c_str());
    if (!device) return nullptr;
    return std::make_unique<HidapiConnection>(device);
}

}  // namespace Tessarin
