// LoadedLibrary.h — a system library opened by name when it is first needed, rather than linked
// to the program, and its functions found by name into typed pointers: its load then costs
// nothing to a start that does not use it.
#pragma once

#include <dlfcn.h>

#include <string>

/// One library, opened with every symbol bound at once (so no later call looks one up) and
/// private to its caller. It stays loaded for the program's life: the pointers found in it are
/// kept in statics. Any thread.
class LoadedLibrary {
public:
    /// `name` is the versioned file name the packages install (e.g. "libsqlite3.so.0"): the
    /// development link without the version may be absent on a user's system.
    explicit LoadedLibrary(const char* name) : handle_(dlopen(name, RTLD_NOW | RTLD_LOCAL)) {
        if (!handle_) error_ = dlerror();
    }

    bool IsOpen() const { return handle_ != nullptr; }
    /// Why the library could not be opened; empty when it was.
    const std::string& Error() const { return error_; }

    /// Points `entry` at the library's function `name`; false, and `entry` null, when the
    /// library is not open or lacks the function.
    template <class Function>
    bool Find(Function*& entry, const char* name) const {
        entry = handle_ ? reinterpret_cast<Function*>(dlsym(handle_, name)) : nullptr;
        return entry != nullptr;
    }

private:
    void* handle_;
    std::string error_;
};
