#!/usr/bin/env python3
"""Shell completion as a user meets it: an interactive bash on a pseudo-terminal with the
completion file sourced, lines typed and Tab pressed. The options, the --ctl commands and their
words complete from the file alone; profile, light mode and key names come from the running
program (the real one, with the virtual keyboard, on a private X server and session bus); with no
program running, Tab offers nothing and returns at once.

    completion_test.py --program build/Tessarin --completion data/completion/tessarin

Prints 'N passed, N failed' at the end; exits non-zero on any failure.
"""

import argparse
import json
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from e2e_support import Instance, check, run, summary, wait_for  # noqa: E402
from shell_completion import Bash  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--completion", required=True)
    options = parser.parse_args()
    program = os.path.abspath(options.program)
    root = tempfile.mkdtemp(prefix="tessarin-completion-")
    app = Instance(program, root, "completion")
    shell = Bash(app.env, [f"source {options.completion}"])
    try:
        # Without a running program: the fixed words complete, names are simply not offered.
        words, _ = shell.complete(f"{program} --ctl pro")
        check(words[1:] == ["--ctl", "profile"], f"'--ctl pro' completes to 'profile' ({words[1:]})")
        words, listing = shell.complete(f"{program} --ctl light ")
        check(set(listing) == {"modes", "mode", "brightness", "speed", "direction", "colour"},
              f"'light' offers its sub-commands ({listing})")
        words, _ = shell.complete(f"{program} --json --ctl --json light dir")
        check(words[-1] == "direction", "--json anywhere leaves the command's words alone")
        words, listing = shell.complete(f"{program} --virt")
        check("--virtual-keyboard=" in listing and "--virtual-keyboard-if-absent" in listing,
              f"options complete before --ctl ({listing})")
        folder = os.path.join(root, "keyboard-folder")
        os.makedirs(folder)
        words, _ = shell.complete(f"{program} --virtual-keyboard={root}/keyboard-fo")
        check(words[-1] == f"--virtual-keyboard={folder}/", f"--virtual-keyboard= completes a folder ({words[-1]})")
        started = time.monotonic()
        words, listing = shell.complete(f"{program} --ctl profile set ")
        check(not listing and words[-1] == "set" and time.monotonic() - started < 3,
              f"no program running: nothing is offered, at once ({time.monotonic() - started:.1f} s)")

        app.start(f"--virtual-keyboard={app.keyboard}")
        ready = wait_for(lambda: run(program, "--ctl", "status", env=app.env).returncode == 0 and
                         '"plugged": true' in app.keyboard_state(), timeout=30)
        if not check(ready, "the program runs with its virtual keyboard plugged"):
            return summary()

        profiles = run(program, "--ctl", "profile", "list", "--json", env=app.env).stdout
        names = [row["name"] for row in json.loads(profiles)]
        _, listing = shell.complete(f"{program} --ctl profile set ")
        shown = shlex.split(" ".join(listing))  # the names as the shell reads them
        check(names and sorted(shown) == sorted(names), f"'profile set' lists the program's profiles {names} ({shown})")
        # Typed as far as the blank: the rest of the name is the only completion.
        typed = names[1][:names[1].index(" ") + 2] if " " in names[1] else names[1][:-1]
        words, _ = shell.complete(f"{program} --ctl profile set {typed.replace(' ', chr(92) + ' ')}")
        check(words[-1] == names[1], f"'{typed}' completes to the one word '{names[1]}' ({words[-1]!r})")

        modes = [row["name"] for row in json.loads(run(program, "--ctl", "light", "modes", "--json",
                                                       env=app.env).stdout)]
        _, listing = shell.complete(f"{program} --ctl light mode ")
        shown = shlex.split(" ".join(listing))
        check(modes and sorted(shown) == sorted(modes), f"'light mode' lists the keyboard's light modes ({shown})")
        words, _ = shell.complete(f"{program} --ctl light mode Wa")
        check(words[-1] == "Wave", f"'light mode Wa' completes to 'Wave' ({words[-1]})")

        words, _ = shell.complete(f"{program} --ctl key-colour F1 Es")
        check(words[-2:] == ["F1", "Esc="], f"a key completes with '=' after it, no blank ({words[-2:]})")
        words, _ = shell.complete(f"{program} --ctl key-colour Esc=ma")
        check(words[-1] == "Esc=magenta", f"after KEY= the colour names complete ({words[-1]})")
        words, _ = shell.complete(f"{program} --ctl frame en")
        check(words[-1] == "end", f"'frame en' completes to 'end' ({words[-1]})")

        # Every key name offered is one the program takes: all of them in one command.
        keys = run(program, "--ctl", "names", "keys", env=app.env).stdout.split("\n")[:-1]
        folded = [key.lower() for key in keys]
        check(len(keys) > 80 and len(set(folded)) == len(folded),
              f"'names keys' gives {len(keys)} names, none twice")
        accepted = run(program, "--ctl", "key-colour", *[f"{key}=red" for key in keys], env=app.env)
        check(accepted.returncode == 0, f"the program takes every key name it offers {accepted.stderr.strip()[:200]}")
    finally:
        shell.close()
        app.stop()
        shutil.rmtree(root, ignore_errors=True)
    return summary()


if __name__ == "__main__":
    sys.exit(main())
