// MusicModule.cpp — loading the music module once, and the capture that waits for it.
#include "lighting/MusicModule.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <mutex>

#include "base/TextConvert.h"
#include "lighting/MusicModuleAbi.h"
#include "platform/Folders.h"

namespace Tessarin::music_module {
namespace {

struct Module {
    std::once_flag once;
    const TessarinMusicParts* parts = nullptr;
    std::string error;
};

Module& TheModule() {
    static Module module;
    return module;
}

/// Opens the module from the program folder, else by name through the program's library path
/// (the build tree's test programs find it there). Never closed: its threads and static objects
/// live as long as the process.
void Open(Module& module) {
    const std::string besideProgram = ToUtf8(GetProgramFolder()) + kMusicModuleFile;
    void* handle = dlopen(besideProgram.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        module.error = dlerror();
        handle = dlopen(kMusicModuleFile, RTLD_NOW | RTLD_LOCAL);
    }
    if (!handle) return;
    using Entry = const TessarinMusicParts* (*)();
    auto entry = reinterpret_cast<Entry>(dlsym(handle, kMusicModuleEntry));
    const TessarinMusicParts* parts = entry ? entry() : nullptr;
    if (!parts || parts->version != kMusicModuleVersion) {
        module.error = std::string(kMusicModuleFile) + " is of another build";
        return;
    }
    module.parts = parts;
    module.error.clear();
}

const TessarinMusicParts* Parts() {
    Module& module = TheModule();
    std::call_once(module.once, [&module] {
        Open(module);
        if (!module.parts)
            std::fprintf(stderr, "Tessarin: no music lights: %s\n", module.error.c_str());
    });
    return module.parts;
}

/// Loads the module when capturing first starts; until then, and without it, reads nothing.
class DeferredCapture final : public AudioCapture {
public:
    void Start() override {
        if (!real_) {
            if (const TessarinMusicParts* parts = Parts()) {
                real_.reset(parts->makeCapture());
                made_ = real_.get();
            }
        }
        if (real_) real_->Start();
    }
    void Stop() override {
        if (real_) real_->Stop();
    }
    size_t Read(float* out, size_t max) override { return real_ ? real_->Read(out, max) : 0; }
    std::string Source() override {
        AudioCapture* made = made_;
        return made ? made->Source() : std::string();
    }

private:
    std::unique_ptr<AudioCapture> real_;        // made by the first Start, on the reader's thread
    std::atomic<AudioCapture*> made_{nullptr};  // the same, for Source on any thread
};

}  // namespace

std::unique_ptr<AudioCapture> DeferredServerCapture() {
    return std::make_unique<DeferredCapture>();
}

std::unique_ptr<SpectrumTransform> MakeTransform() {
    const TessarinMusicParts* parts = Parts();
    return std::unique_ptr<SpectrumTransform>(parts ? parts->makeTransform() : nullptr);
}

bool Loaded() {
    return Parts() != nullptr;
}

std::string LoadError() {
    Parts();
    return TheModule().error;
}

}  // namespace Tessarin::music_module
