#!/usr/bin/env python3
"""clang_check.py — compiles the program's and the toolkit's sources with clang++ as well, without
generating code (-fsyntax-only), from the compile commands of a GCC build, so that code one
compiler accepts and the other refuses is found before anyone builds with the other one (the fuzz
build and sanitizer runtimes come from clang).

    tools/clang_check.py [build folder]        default: $TESSARIN_BUILD_DIR or build
    TESSARIN_CLANG_CHECK_ALL=1 ...             also the tests and benchmarks

Prints clang's errors and exits 1 when a file does not compile; warnings are not counted (the
GCC build keeps the warning level). Two files at a time, as the machine's cores allow.
"""
import json
import os
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The test and benchmark programs are not part of what ships; they are left out unless asked for.
SKIPPED_FOLDERS = ("tests/", "bench/")
# Options GCC knows and clang does not; clang would only warn about them.
GCC_ONLY = {"-Wno-maybe-uninitialized"}


def clang_command(entry):
    """The entry's compiler arguments for clang++: no output file, no code, no warnings."""
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    out, skip = ["clang++", "-fsyntax-only", "-w"], False
    for arg in args[1:]:
        if skip:
            skip = False
        elif arg in ("-o", "-c"):
            skip = True
        elif arg not in GCC_ONLY and not arg.startswith("-fsanitize") and arg != entry["file"]:
            out.append(arg)
    return out + [entry["file"]]


def wanted(path, everything):
    relative = os.path.relpath(path, ROOT)
    if relative.startswith(".."):
        return False  # generated files of the build folder
    return everything or not relative.startswith(SKIPPED_FOLDERS)


def check(entry):
    result = subprocess.run(clang_command(entry), cwd=entry["directory"], capture_output=True,
                            text=True)
    return entry["file"], result.returncode, result.stderr


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.environ.get("TESSARIN_BUILD_DIR", "build")
    database = os.path.join(build if os.path.isabs(build) else os.path.join(ROOT, build),
                            "compile_commands.json")
    with open(database, encoding="utf-8") as f:
        entries = json.load(f)
    everything = os.environ.get("TESSARIN_CLANG_CHECK_ALL") == "1"
    seen, chosen = set(), []
    for entry in entries:
        if entry["file"] not in seen and wanted(entry["file"], everything):
            seen.add(entry["file"])
            chosen.append(entry)
    failed = []
    with ThreadPoolExecutor(max_workers=2) as pool:
        for path, code, errors in pool.map(check, chosen):
            if code != 0:
                failed.append(path)
                sys.stderr.write(errors)
    print(f"clang++ -fsyntax-only: {len(chosen) - len(failed)} of {len(chosen)} files compile")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
