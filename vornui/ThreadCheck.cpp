// ThreadCheck.cpp — whether UI-only entries check their thread, and what a failed check does.
#include "vornui/ThreadCheck.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace VornUI {
namespace detail {
namespace {

bool ChecksWanted() {
#if !defined(NDEBUG) || defined(VORNUI_THREAD_CHECKS)
    return true;
#else
    const char* wanted = std::getenv("VORNUI_THREAD_CHECKS");
    return wanted && std::strcmp(wanted, "1") == 0;
#endif
}

}  // namespace

bool threadChecks = ChecksWanted();

void StopOffUiThread(const char* where) {
    std::fprintf(stderr,
                 "VornUI: %s called off the UI thread; only the UI thread may touch a "
                 "window or control\n",
                 where ? where : "a UI-only entry");
    std::fflush(stderr);
    std::abort();
}

}  // namespace detail

void SetThreadChecks(bool on) {
    detail::threadChecks = on;
}

}  // namespace VornUI
