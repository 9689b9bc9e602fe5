// DetachedProcess.cpp — posix_spawn into a session of its own.
#include "platform/DetachedProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

extern char** environ;

namespace {

bool Spawn(const std::vector<std::string>& arguments, const std::string& folder, bool searchPath,
           pid_t& pid) {
    if (arguments.empty() || arguments.front().empty()) return false;
    const std::string& program = arguments.front();
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (posix_spawn_file_actions_init(&actions) != 0) return false;
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return false;
    }
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 34)
    // Nothing of ours (the instance lock, sockets, the database) is handed on.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
#endif
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());

    // Its own session, so it is not ended with ours; signals as a fresh program has them.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const int result =
        searchPath
            ? posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ)
            : posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return result == 0;
}

}  // namespace

bool StartDetached(const std::string& program, const std::string& folder) {
    pid_t pid = 0;
    return Spawn({program}, folder, false, pid);
}

bool StartDetachedProgram(const std::vector<std::string>& arguments, const std::string& folder) {
    pid_t pid = 0;
    if (arguments.empty() ||
        !Spawn(arguments, folder, arguments.front().find('/') == std::string::npos, pid))
        return false;
    // Still our child, though in a session of its own: it is reaped when it ends.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}
