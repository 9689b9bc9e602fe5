#!/usr/bin/env python3
"""The manual page against the program: every option --help prints and every command
`--ctl help` lists is described in tessarin(1), and nothing more; the exit codes agree; the version
is the program's; groff reads the page without a warning (as lintian checks it).

    manual_test.py --program build/Tessarin --manual data/tessarin.1

Prints 'N passed, N failed' at the end; exits non-zero on any failure, 77 when man is missing.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from e2e_support import check, summary  # noqa: E402


def sections(source):
    """The manual's sections: name → lines of roff."""
    found, name = {}, None
    for line in source.splitlines():
        if line.startswith(".SH "):
            name = line[4:].strip().strip('"')
            found[name] = []
        elif name:
            found[name].append(line)
    return found


def plain(roff):
    """A roff line as text: without its macro name, font changes, quotes and escapes."""
    text = re.sub(r"^\.[A-Z]{1,2}\s+", "", roff)
    text = re.sub(r"\\f[BIRP]", "", text).replace("\\-", "-").replace('"', "")
    return text.strip()


def tags(lines):
    """The tag lines of a section's .TP paragraphs, as text."""
    return [plain(lines[i + 1]) for i, line in enumerate(lines) if line == ".TP" and i + 1 < len(lines)]


def command_words(syntax):
    """'profile set ID|NAME' → 'profile set': the command's own words, before its arguments."""
    words = []
    for word in syntax.split():
        if not re.fullmatch(r"[a-z][a-z-]*", word):
            break
        words.append(word)
    return " ".join(words)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--manual", required=True)
    options = parser.parse_args()
    if not shutil.which("man") or not shutil.which("groff"):
        print("man and groff are needed (tools/install-deps.sh installs them)")
        return 77
    with open(options.manual, encoding="utf-8") as f:
        manual = sections(f.read())

    usage = subprocess.run([options.program, "--help"], capture_output=True, text=True).stdout
    listed = {option for line in usage.splitlines() if line.startswith("  -")
              for option in re.findall(r"(?<![\w-])--?[a-z][a-z-]*", line.split("   ")[0])}
    described = {option for tag in tags(manual["OPTIONS"])
                 for option in re.findall(r"(?<![\w-])--?[a-z][a-z-]*", tag)}
    check(listed and listed == described,
          f"the manual describes exactly the options of --help (only in --help: "
          f"{sorted(listed - described)}, only in the manual: {sorted(described - listed)})")

    control = subprocess.run([options.program, "--ctl", "help"], capture_output=True, text=True).stdout
    commands = {command_words(line.strip().split("  ")[0]) for line in control.splitlines()
                if re.match(r"^  [a-z]", line)}
    documented = {command_words(tag) for tag in tags(manual["CONTROL COMMANDS"])}
    check(commands and commands == documented,
          f"the manual describes exactly the commands of --ctl help (only in --ctl help: "
          f"{sorted(commands - documented)}, only in the manual: {sorted(documented - commands)})")

    codes = re.search(r"Exit codes: (.*?)\.\n", control, re.S)
    control_codes = set(re.findall(r"(\d) ", codes.group(1))) if codes else set()
    status = manual["EXIT STATUS"]
    after_ctl = status[next(i for i, line in enumerate(status) if line.startswith("With")):]
    manual_codes = {tag for tag in tags(after_ctl) if tag.isdigit()}
    check(control_codes and control_codes == manual_codes,
          f"the exit codes of --ctl agree ({sorted(control_codes)} and {sorted(manual_codes)})")

    version = subprocess.run([options.program, "--version"], capture_output=True, text=True).stdout.strip()
    with open(options.manual, encoding="utf-8") as f:
        header = next(line for line in f if line.startswith(".TH "))
    check(version and f'"{version}"' in header, f"the manual's header names '{version}'")

    # What lintian runs on a packaged manual page; any line on stderr is a warning.
    rendered = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", options.manual],
                              capture_output=True, text=True,
                              env=dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="80"))
    check(rendered.returncode == 0 and not rendered.stderr.strip(),
          f"groff reads the page without warnings {rendered.stderr.strip()[:300]}")
    return summary()


if __name__ == "__main__":
    sys.exit(main())
