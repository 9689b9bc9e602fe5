#!/usr/bin/env python3
"""What desktops and software centres read, against what the program is: the AppStream metadata
offers the program for exactly the keyboards of the catalogue (config.xml) and passes
`appstreamcli validate`; its screenshots are in the repository at the size it states; the menu
entry passes `desktop-file-validate`; every place that states the version states the same one.

    metadata_test.py --source SOURCE --program build/Tessarin

Prints 'N passed, N failed' at the end; exits non-zero on any failure, 77 when a checker is missing.
"""

import argparse
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from e2e_support import check, summary  # noqa: E402

METAINFO = "data/org.tessarin.Tessarin.metainfo.xml"


def catalogue_modaliases(config):
    """The modaliases of the catalogue's keyboards: USB ids for cable and receiver, the HID bus
    id for Bluetooth (whose interface names carry the LE HID service, "VID&02…")."""
    aliases = set()
    for mode in ET.parse(config).getroot().iter("mode"):
        vid, pid = int(mode.get("vid"), 16), int(mode.get("pid"), 16)
        if mode.get("hid_interface", "").startswith("VID&02"):
            aliases.add(f"hid:b0005g*v0000{vid:04X}p0000{pid:04X}")
        else:
            aliases.add(f"usb:v{vid:04X}p{pid:04X}d*")
    return aliases


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--program", required=True)
    options = parser.parse_args()
    missing = [tool for tool in ("appstreamcli", "desktop-file-validate", "dpkg-parsechangelog")
               if not shutil.which(tool)]
    if missing:
        print(f"missing {', '.join(missing)} (tools/install-deps.sh installs them)")
        return 77
    source = options.source
    metainfo_path = os.path.join(source, METAINFO)
    metainfo = ET.parse(metainfo_path).getroot()

    offered = {alias.text for alias in metainfo.iter("modalias")}
    supported = catalogue_modaliases(os.path.join(source, "data", "config.xml"))
    check(offered == supported,
          f"the metadata offers the program for the catalogue's keyboards (missing: "
          f"{sorted(supported - offered)}, not in the catalogue: {sorted(offered - supported)})")

    validated = subprocess.run(["appstreamcli", "validate", "--no-net", "--explain", metainfo_path],
                               capture_output=True, text=True)
    check(validated.returncode == 0, "appstreamcli validate --no-net passes the metadata "
          + (validated.stdout + validated.stderr).strip()[-400:])

    for image in metainfo.iter("image"):
        name = image.text.rsplit("/", 1)[-1]
        path = os.path.join(source, "data", "screenshots", name)
        size = png_size(path) if os.path.exists(path) else None
        check(size == (int(image.get("width")), int(image.get("height"))),
              f"screenshot {name} is in data/screenshots at its stated size ({size})")

    with open(os.path.join(source, "data", "tessarin.desktop.in"), encoding="utf-8") as f:
        entry = f.read().replace("@TESSARIN_INSTALLED_PROGRAM@", "/usr/lib/tessarin/Tessarin")
    launchable = next(metainfo.iter("launchable")).text
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, launchable)
        with open(path, "w", encoding="utf-8") as f:
            f.write(entry)
        validated = subprocess.run(["desktop-file-validate", path], capture_output=True, text=True)
    check(validated.returncode == 0 and not validated.stdout.strip(),
          f"desktop-file-validate passes the menu entry {validated.stdout.strip()[:300]}")
    check(re.search(r"^Icon=(.*)$", entry, re.M).group(1) == next(metainfo.iter("icon")).text,
          "the menu entry and the metadata name the same icon")

    # One version everywhere: the program, the catalogue, the build, the metadata's newest
    # release, the package's changelog and the manual.
    program = subprocess.run([options.program, "--version"], capture_output=True, text=True).stdout.split()[-1]
    with open(os.path.join(source, "CMakeLists.txt"), encoding="utf-8") as f:
        project = re.search(r"project\(Tessarin VERSION ([\d.]+)", f.read()).group(1)
    catalogue = next(ET.parse(os.path.join(source, "data", "config.xml")).getroot().iter("software")).get("version")
    release = next(metainfo.iter("release")).get("version")
    changelog = subprocess.run(["dpkg-parsechangelog", "-l", os.path.join(source, "debian", "changelog"),
                                "-S", "Version"], capture_output=True, text=True).stdout.strip()
    with open(os.path.join(source, "data", "tessarin.1"), encoding="utf-8") as f:
        manual = re.search(r'^\.TH .*"Tessarin ([^"]+)"', f.read(), re.M).group(1)
    versions = {"program": program, "CMakeLists.txt": project, "config.xml": catalogue,
                "metainfo release": release, "debian/changelog": changelog, "manual": manual}
    check(len(set(versions.values())) == 1, f"every place states one version: {versions}")
    return summary()


if __name__ == "__main__":
    sys.exit(main())
