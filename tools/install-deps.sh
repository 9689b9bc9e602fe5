#!/usr/bin/env bash
# install-deps.sh — installs the Debian packages Tessarin builds, runs and tests with, and only the
# ones that are missing. Quiet and quick when everything is present; safe to run again.
set -euo pipefail

PACKAGES=(
  # build; clang++ compiles every source a second time without code (tools/clang_check.py)
  cmake ninja-build g++ pkg-config clang
  # toolkit: windows, painting, text, images, fonts
  libsdl2-dev libcairo2-dev libpango1.0-dev libgdk-pixbuf-2.0-dev libfontconfig-dev
  # the skin painter writes its pictures with libpng (unfiltered rows decode quickly)
  libpng-dev
  # storage, device link, platform services
  libsqlite3-dev libhidapi-dev libudev-dev libpulse-dev libfftw3-dev
  libcurl4-openssl-dev libzip-dev zlib1g-dev libx11-dev libxext-dev libxtst-dev libglib2.0-dev
  # live lighting: the screen grab's own X connection (XCB with shared memory)
  libxcb1-dev libxcb-shm0-dev
  # upgrade: downloads (libcurl), archives (libzip), update signatures (libsodium)
  libcurl4-openssl-dev libzip-dev libsodium-dev
  # tests: the https server of the download tests (OpenSSL)
  libssl-dev
  # fonts: the embedded face, a metric-compatible "Arial", a CJK face
  fonts-open-sans fonts-liberation2 fonts-wqy-microhei
  # following the focused window over XCB, the scripting interface's tests (a window manager)
  libxcb1-dev openbox
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev libxml2-utils libxml2-dev sqlite3 python3
  xvfb xauth xdotool x11-xserver-utils imagemagick pulseaudio pulseaudio-utils dbus dbus-x11 zip
  # the macro end-to-end run's witness window (xev)
  x11-utils
  # tests: the key page's paste key reads and sets the clipboard from outside
  xclip
  # tests: which ports the program listens on (ss), for the SDK server's run and benchmark
  iproute2
  # the desktop end-to-end run's Wayland session: a headless compositor with XWayland
  weston xwayland
  # Wayland sessions: the screen through the desktop portal and PipeWire, the focus from the
  # compositor's toplevel list (our own protocol description, made into code by wayland-scanner)
  libpipewire-0.3-dev libwayland-dev wayland-protocols
  # ... and their end-to-end run: sway (headless) with the portal's wlroots backend, PipeWire and
  # WirePlumber; the music run on PipeWire's pulse server; gdbus and xhost to talk to them
  sway xdg-desktop-portal xdg-desktop-portal-wlr pipewire pipewire-pulse wireplumber
  libglib2.0-bin x11-xserver-utils
  # the Debian package (tools/package.sh) and its judges: lintian, the AppStream and desktop-entry
  # validators, the manual page reader, bash-completion's loader; xdg-utils opens web pages
  build-essential dpkg-dev debhelper lintian appstream desktop-file-utils man-db groff-base
  bash-completion xdg-utils
  # the accessibility end-to-end run: the accessibility bus and registry, and the client library
  # screen readers use as the witness
  at-spi2-core python3-pyatspi
  # ... and a screen reader listening (Orca; its speech goes to its debug file, no speech server
  # is started)
  orca
)
# fuzzing (TESSARIN_FUZZ=1, as tools/fuzz.sh runs it): libFuzzer and clang's sanitizer runtimes,
# which newer Debian and Ubuntu releases ship in libclang-rt-dev
if [ "${TESSARIN_FUZZ:-}" = 1 ]; then
  if apt-cache show libclang-rt-dev >/dev/null 2>&1; then PACKAGES+=(libclang-rt-dev); fi
fi

# the SDK server's end-to-end run: Node.js and npm for its client (any Node.js that is there will
# do; a machine without one gets the distribution's)
command -v node >/dev/null 2>&1 || PACKAGES+=(nodejs)
command -v npm >/dev/null 2>&1 || PACKAGES+=(npm)

missing=()
for package in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  # A new machine's package lists may be empty: refresh them once when a package is not known.
  if ! $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null 2>&1; then
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
fi

# The SDK server's end-to-end run drives it with a client written by others, the npm package
# openrgb-sdk, installed into tests/e2e/sdk-client/node_modules (ignored by git). Without the
# registry the run skips itself and says why.
SDK_CLIENT="$(cd "$(dirname "$0")/.." && pwd)/tests/e2e/sdk-client"
if [ ! -f "$SDK_CLIENT/node_modules/openrgb-sdk/package.json" ] && command -v npm >/dev/null 2>&1; then
  echo "Installing the npm packages of tests/e2e/sdk-client"
  (cd "$SDK_CLIENT" && npm install --no-package-lock --no-audit --no-fund --loglevel=error >/dev/null) ||
    echo "install-deps: npm could not install openrgb-sdk; the SDK end-to-end run will be skipped" >&2
fi
