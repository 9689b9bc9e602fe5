// main.cpp — the Tessarin program's entry point.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/ProgramStart.h"
#include "app/ScriptClient.h"
#include "app/SoftwareIdentity.h"
#include "platform/Folders.h"

int main(int argc, char** argv) {
    const CommandLine line = CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc));
    if (!line.error.empty()) {
        std::fprintf(stderr, "Tessarin: %s\n%s", line.error.c_str(), CommandLine::Usage());
        return 2;
    }
    if (line.help) {
        std::fputs(CommandLine::Usage(), stdout);
        return 0;
    }
    if (line.version) {
        std::printf("Tessarin 1.0.0\n");
        return 0;
    }
    if (line.control) {
        // The running program is found under names made from the software name of config.xml.
        const WideString name = ReadSoftwareName(GetProgramFolder()).value_or(GetSoftwareName());
        return RunScriptCommand(line.rest, ScriptNames::For(name), std::cout, std::cerr);
    }
    return RunProgram(line);
}
