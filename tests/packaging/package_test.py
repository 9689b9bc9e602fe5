#!/usr/bin/env python3
"""The Debian package as tools/package.sh makes it from the build: lintian finds no error and no
warning; the package holds the program folder with its library found through the binary's own
run path, the launcher, the udev rule, the menu entry and icons, the AppStream metadata (valid),
the manual page and the completion; its dependencies were computed from the binaries. The .deb is
left in OUTPUT for the installed-package test.

    package_test.py --source SOURCE --build BUILD --output OUTPUT

Prints 'N passed, N failed' at the end; exits non-zero on any failure, 77 when a packaging tool is
missing.
"""

import argparse
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from e2e_support import check, summary  # noqa: E402

ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--output", required=True)
    options = parser.parse_args()
    missing = [tool for tool in ("dpkg-buildpackage", "dh", "lintian", "appstreamcli", "desktop-file-validate")
               if not shutil.which(tool)]
    if missing:
        print(f"missing {', '.join(missing)} (tools/install-deps.sh installs them)")
        return 77

    shutil.rmtree(options.output, ignore_errors=True)
    started = time.monotonic()
    made = subprocess.run(["bash", os.path.join(options.source, "tools", "package.sh"), options.output],
                          env=dict(os.environ, TESSARIN_BUILD_DIR=options.build), capture_output=True, text=True)
    debs = glob.glob(os.path.join(options.output, "tessarin_*.deb"))
    if not check(made.returncode == 0 and len(debs) == 1,
                 f"tools/package.sh makes one package in {time.monotonic() - started:.1f} s {made.stderr[-2000:]}"):
        return summary()
    deb = debs[0]

    started = time.monotonic()
    lint = subprocess.run(["lintian", "--fail-on", "error,warning", "--display-level", ">=warning", deb],
                          capture_output=True, text=True)
    tags = [line for line in lint.stdout.splitlines() if re.match(r"^[EW]: ", line)]
    check(lint.returncode == 0 and not tags,
          f"lintian: no errors, no warnings ({time.monotonic() - started:.1f} s) {tags}")

    fields = subprocess.run(["dpkg-deb", "-f", deb, "Depends", "Recommends"], capture_output=True, text=True).stdout
    depends = re.search(r"^Depends: (.*)$", fields, re.M).group(1)
    recommends = re.search(r"^Recommends: (.*)$", fields, re.M).group(1)
    # Libraries the program links (dpkg-shlibdeps) or opens when first needed (gdk-pixbuf, pango,
    # SQLite), fonts it links to, helpers it runs.
    for package in ("libsdl2-2.0-0", "libhidapi-hidraw0", "libsqlite3-0", "libpulse0", "libgdk-pixbuf-2.0-0",
                    "libpangocairo-1.0-0",
                    "fonts-open-sans"):
        check(re.search(rf"(^|, ){package}\b", depends), f"Depends names {package}")
    check("libVornUI" not in depends, "the program's own library is no dependency")
    check("pulseaudio | pipewire-pulse" in recommends and "xdg-utils" in recommends,
          f"Recommends: {recommends}")

    tree = tempfile.mkdtemp(prefix="tessarin-deb-")
    try:
        subprocess.run(["dpkg-deb", "-x", deb, tree], check=True)
        expected = ["usr/lib/tessarin/Tessarin", "usr/lib/tessarin/libVornUI.so",
                    "usr/lib/tessarin/config.xml", "usr/lib/tessarin/layouts", "usr/lib/tessarin/skins/theme1",
                    "usr/lib/udev/rules.d/70-tessarin.rules", "usr/share/man/man1/tessarin.1.gz",
                    "usr/share/bash-completion/completions/tessarin",
                    "usr/share/applications/org.tessarin.Tessarin.desktop",
                    "usr/share/metainfo/org.tessarin.Tessarin.metainfo.xml",
                    "usr/share/icons/hicolor/scalable/apps/tessarin.svg",
                    "usr/share/doc/tessarin/copyright"]
        expected += [f"usr/share/icons/hicolor/{n}x{n}/apps/tessarin.png" for n in ICON_SIZES]
        absent = [path for path in expected if not os.path.exists(os.path.join(tree, path))]
        check(not absent, f"the package holds the program folder and the desktop's files (absent: {absent})")
        check(os.readlink(os.path.join(tree, "usr/bin/tessarin")) == "../lib/tessarin/Tessarin",
              "/usr/bin/tessarin links to the program in its folder")
        with open(os.path.join(tree, "usr/lib/udev/rules.d/70-tessarin.rules")) as packaged, \
                open(os.path.join(options.build, "udev", "70-tessarin.rules")) as built:
            check(packaged.read() == built.read(), "the udev rule is the one made from the catalogue")

        # The loader finds the toolkit beside the program, with no LD_LIBRARY_PATH.
        env = {key: value for key, value in os.environ.items() if key != "LD_LIBRARY_PATH"}
        linked = subprocess.run(["ldd", os.path.join(tree, "usr/lib/tessarin/Tessarin")],
                                capture_output=True, text=True, env=env).stdout
        vornui = re.search(r"libVornUI\.so => (\S+)", linked)
        check(vornui and vornui.group(1) == os.path.join(tree, "usr/lib/tessarin/libVornUI.so")
              and "not found" not in linked, f"libVornUI.so is found in the program folder ({vornui and vornui.group(1)})")

        validated = subprocess.run(["appstreamcli", "validate", "--no-net",
                                    os.path.join(tree, "usr/share/metainfo/org.tessarin.Tessarin.metainfo.xml")],
                                   capture_output=True, text=True)
        check(validated.returncode == 0, f"appstreamcli validate --no-net passes the packaged metadata "
              f"{validated.stdout.strip()[-300:]}")
        entry = os.path.join(tree, "usr/share/applications/org.tessarin.Tessarin.desktop")
        validated = subprocess.run(["desktop-file-validate", entry], capture_output=True, text=True)
        check(validated.returncode == 0 and not validated.stdout.strip(),
              f"desktop-file-validate passes the packaged menu entry {validated.stdout.strip()}")
        with open(entry) as f:
            command = re.search(r"^Exec=(\S+)", f.read(), re.M).group(1)
        check(os.access(tree + command, os.X_OK), f"the menu entry starts the packaged program ({command})")
    finally:
        shutil.rmtree(tree, ignore_errors=True)
    return summary()


if __name__ == "__main__":
    sys.exit(main())
