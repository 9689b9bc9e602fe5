// DetachedProcess.h — starting a program that outlives this one: a new session of its own, no
// inherited descriptors but the standard ones, standard input from /dev/null, default signal
// handling. Used to start a downloaded installer just before the program ends, and the programs
// that keys start. Any thread.
#pragma once

#include <string>
#include <vector>

/// Starts the executable `program` (UTF-8 path, no arguments) with `folder` as its working
/// folder. True when it was started (the executable was found and could be run); what it does
/// afterwards is not watched.
bool StartDetached(const std::string& program, const std::string& folder);

/// Starts `arguments` (the program first: a path, or a name looked up in PATH) the same way, in
/// `folder` (empty: ours), and reaps it when it ends, so that programs started again and again
/// leave nothing behind. True when it was started.
bool StartDetachedProgram(const std::vector<std::string>& arguments, const std::string& folder);
