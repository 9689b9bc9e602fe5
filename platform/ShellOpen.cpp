// ShellOpen.cpp — xdg-open through posix_spawnp; a detached thread reaps it.
#include "platform/ShellOpen.h"

#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <thread>

#include "base/TextConvert.h"

extern char** environ;

bool ShellOpen(const WideString& target) {
    // A target starting with "-" would be read as one of the opener's options (it takes no "--").
    if (target.empty() || target[0] == L'-') return false;
    std::string argument = ToUtf8(target);
    char program[] = "xdg-open";
    char* argv[] = {program, argument.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, program, nullptr, nullptr, argv, environ) != 0) return false;
    // Reap the opener when it ends, so it leaves no zombie behind.
    std::thread([child] { waitpid(child, nullptr, 0); }).detach();
    return true;
}
