#!/usr/bin/env python3
"""The installed package, as a user gets it: `apt-get install ./tessarin_*.deb` into this system,
then the installed `tessarin` — its version, the start scenario of the program's end-to-end run
(window, virtual keyboard plugged and unplugged, language, exit request), `man -w tessarin`, Tab
completion loaded by bash-completion from the package (with names from the running installed
program), the udev rule in place and udev told to reload it — then `apt-get remove` and
`apt-get purge` leave no file of the package behind.

Runs inside an X server and a session bus (xvfb-run, dbus-run-session). Installs into the system:
only as root, never over a tessarin the system already has, and one run at a time on a machine
(a lock in /tmp). A stand-in `udevadm` first in PATH records what the package's scripts ask of
udev, then hands the call to the real one where there is one.

    installed_test.py --package-dir DIR --build BUILD

Prints 'N passed, N failed' at the end; exits non-zero on any failure, 77 when it cannot run here.
"""

import argparse
import fcntl
import fnmatch
import glob
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
from e2e_support import Instance, check, run, summary, wait_for  # noqa: E402
import e2e_program  # noqa: E402
from shell_completion import Bash  # noqa: E402

PROGRAM = "/usr/bin/tessarin"
UDEVADM_STAND_IN = """#!/bin/sh
echo "$*" >> "{log}"
for folder in /usr/bin /bin /usr/sbin /sbin; do
    [ -x "$folder/udevadm" ] && exec "$folder/udevadm" "$@"
done
exit 0
"""


def installed():
    state = subprocess.run(["dpkg-query", "-W", "-f=${Status}", "tessarin"], capture_output=True, text=True)
    return "installed" in state.stdout and "not-installed" not in state.stdout


def apt(stand_in, *words):
    """apt-get with the udevadm stand-in first on the PATH it gives dpkg's maintainer scripts."""
    started = time.monotonic()
    result = subprocess.run(["apt-get", "-y", "-q", "-o", f"DPkg::Path={stand_in}:/usr/sbin:/usr/bin:/sbin:/bin",
                             *words], capture_output=True, text=True, timeout=600,
                            env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
    print(f"  (apt-get {words[0]}: {time.monotonic() - started:.1f} s)")
    return result


def excluded_by_dpkg(path):
    """True when this system's dpkg is told not to install `path` (minimal images drop manuals)."""
    patterns = []
    for config in ["/etc/dpkg/dpkg.cfg", *glob.glob("/etc/dpkg/dpkg.cfg.d/*")]:
        try:
            with open(config) as f:
                patterns += [line.split("=", 1)[1].strip() for line in f if line.startswith("path-exclude")]
        except OSError:
            pass
    return any(fnmatch.fnmatch(path, pattern) for pattern in patterns)


def left_behind(paths):
    """The package's files and links that still exist (folders other packages share may stay)."""
    return [path for path in paths if os.path.lexists(path) and not (os.path.isdir(path) and not os.path.islink(path))]


def check_installed_program(root, build):
    version = run(PROGRAM, "--version")
    check(version.returncode == 0 and version.stdout.strip() == "Tessarin 1.0.0",
          f"the installed tessarin --version answers ({version.stdout.strip()!r})")
    check(shutil.which("tessarin") == PROGRAM, "tessarin is found on the PATH")
    page = "/usr/share/man/man1/tessarin.1.gz"
    if excluded_by_dpkg(page):
        print(f"  (this system's dpkg leaves out {page}: man -w is not checked)")
    else:
        manual = run("man", "-w", "tessarin")
        check(manual.stdout.strip() == page, f"man -w tessarin ({manual.stdout.strip()})")

    rule = "/usr/lib/udev/rules.d/70-tessarin.rules"
    with open(os.path.join(build, "udev", "70-tessarin.rules")) as built:
        check(os.path.exists(rule) and open(rule).read() == built.read(), "the udev rule is installed")
    udevadm = shutil.which("udevadm", path="/usr/bin:/bin:/usr/sbin:/sbin")
    if udevadm and subprocess.run([udevadm, "verify", "--help"], capture_output=True).returncode == 0:
        verified = subprocess.run([udevadm, "verify", rule], capture_output=True, text=True)
        check(verified.returncode == 0, f"udevadm verify passes the rule {verified.stdout + verified.stderr}")
    else:
        print("  (udevadm verify is not in this system's udev: the rule file is checked by udev_rules_test)")

    # The start scenario of the program's end-to-end run, with the installed program.
    started = time.monotonic()
    e2e_program.scenario_connection_and_language(PROGRAM, root)
    print(f"  (the start scenario: {time.monotonic() - started:.1f} s)")

    # Completion as an interactive shell loads it: bash-completion finds the package's file by the
    # command's name; the names come from the running installed program.
    loader = "/usr/share/bash-completion/bash_completion"
    app = Instance(PROGRAM, root, "completion")
    shell = Bash(app.env, [f"source {loader}"])
    try:
        words, _ = shell.complete("tessarin --ctl pro")
        check(words == ["tessarin", "--ctl", "profile"], f"tessarin --ctl pro<Tab> gives 'profile' ({words})")
        app.start(f"--virtual-keyboard={app.keyboard}")
        check(wait_for(lambda: run(PROGRAM, "--ctl", "status", env=app.env).returncode == 0, timeout=30),
              "the installed program answers --ctl")
        _, listing = shell.complete("tessarin --ctl profile set ")
        shown = shlex.split(" ".join(listing))
        check(shown == ["Profile 1", "Profile 2", "Profile 3"], f"profile names come from the running program ({shown})")
    finally:
        shell.close()
        app.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--package-dir", required=True)
    parser.add_argument("--build", required=True)
    options = parser.parse_args()
    if os.geteuid() != 0:
        print("installing a package into the system needs root: skipped")
        return 77
    debs = glob.glob(os.path.join(options.package_dir, "tessarin_*.deb"))
    if len(debs) != 1 or not shutil.which("apt-get"):
        print(f"no package in {options.package_dir} (package_deb makes it) or no apt-get: skipped")
        return 77
    with open("/tmp/tessarin-package-test.lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if installed():
            print("this system has a tessarin package installed; the test installs and purges its own: skipped")
            return 77
        root = tempfile.mkdtemp(prefix="tessarin-installed-")
        stand_in = os.path.join(root, "bin")
        os.makedirs(stand_in)
        log = os.path.join(root, "udevadm.log")
        with open(os.path.join(stand_in, "udevadm"), "w") as f:
            f.write(UDEVADM_STAND_IN.format(log=log))
        os.chmod(os.path.join(stand_in, "udevadm"), 0o755)

        def udev_calls():
            try:
                with open(log) as f:
                    calls = f.read().splitlines()
                os.remove(log)
                return calls
            except OSError:
                return []

        files = []
        try:
            result = apt(stand_in, "install", os.path.abspath(debs[0]))
            if not check(result.returncode == 0 and installed(), f"apt-get install ./{os.path.basename(debs[0])} "
                         f"{result.stderr.strip()[-1500:]}"):
                return summary()
            files = subprocess.run(["dpkg-query", "-L", "tessarin"], capture_output=True, text=True).stdout.split("\n")
            files = [path for path in files if path and path not in ("/.",)]
            calls = udev_calls()
            check("control --reload-rules" in calls and "trigger --subsystem-match=hidraw --action=change" in calls,
                  f"installing reloads the udev rules and applies them to plugged keyboards ({calls})")
            check_installed_program(root, options.build)
        finally:
            if installed():
                removed = apt(stand_in, "remove", "tessarin")
                check(removed.returncode == 0 and not left_behind(files),
                      f"apt-get remove leaves none of the package's {len(files)} files "
                      f"{left_behind(files)[:10]} {removed.stderr.strip()[-500:]}")
                calls = udev_calls()
                check("control --reload-rules" in calls, f"removing reloads the udev rules ({calls})")
                purged = apt(stand_in, "purge", "tessarin")
                check(purged.returncode == 0 and not installed()
                      and not glob.glob("/var/lib/dpkg/info/tessarin.*")
                      and not os.path.lexists("/usr/lib/tessarin") and not os.path.lexists("/usr/share/tessarin"),
                      f"apt-get purge leaves nothing of the package {purged.stderr.strip()[-500:]}")
            shutil.rmtree(root, ignore_errors=True)
    return summary()


if __name__ == "__main__":
    sys.exit(main())
