// ChildProcess.h — a program this one starts and talks to: its standard input and output are
// one end of a socket pair (so a write to a program that ended fails instead of raising
// SIGPIPE), its standard error is ours. Used for the upgrade helper. One thread talks to it;
// Kill may come from any.
#pragma once

#include <sys/types.h>

#include <mutex>
#include <string>
#include <vector>

class ChildProcess {
public:
    ChildProcess() = default;
    /// Kills the program when it still runs, and reaps it.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    /// Starts `program` (a path) with `arguments`. False (errno set) when it cannot be started.
    bool Start(const std::string& program, const std::vector<std::string>& arguments = {});
    /// Writes all of `text` to the program's standard input. False when it no longer reads.
    bool Write(const std::string& text);
    /// The next line of its standard output, without the line break. False at the end of its
    /// output (it ended or closed it) or after `maxLength` bytes without a line break.
    bool ReadLine(std::string& line, size_t maxLength = 64 * 1024);
    /// Ends the program (SIGTERM) if it still runs. Any thread.
    void Kill();
    /// Waits for the program to end and reaps it: its exit code, or −1 when it was killed by a
    /// signal or never started.
    int Wait();

private:
    std::mutex lock_;  // guards pid_ against Kill while the program is reaped
    pid_t pid_ = 0;
    int socket_ = -1;
    std::string buffered_;  // read but not yet returned
};
