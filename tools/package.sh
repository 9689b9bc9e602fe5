#!/usr/bin/env bash
# package.sh — makes the Debian package (tessarin_<version>_<arch>.deb) from the build in build/
# (or $TESSARIN_BUILD_DIR), building the program first where it is not built yet; the tests and
# benchmarks are not needed. Usage: tools/package.sh [OUTPUT FOLDER]  (default: the build folder)
# Install it with: sudo apt install ./build/tessarin_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${TESSARIN_BUILD_DIR:-build}"
OUTPUT="${1:-$BUILD_DIR}"

if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
    TESSARIN_BUILD_TARGET=program bash tools/build.sh
else
    bash tools/install-deps.sh
fi
build_tree=$(cd "$BUILD_DIR" && pwd)
mkdir -p "$OUTPUT"
output=$(cd "$OUTPUT" && pwd)

# dpkg-buildpackage writes its results beside the source folder: give it a private one.
work=$(mktemp -d "$build_tree/package.XXXXXX")
trap 'rm -rf "$work"' EXIT
version=$(dpkg-parsechangelog -l debian/changelog -S Version)
mkdir "$work/tessarin-$version"
cp -r debian "$work/tessarin-$version/"
(cd "$work/tessarin-$version" &&
    TESSARIN_BUILD_TREE="$build_tree" dpkg-buildpackage --build=binary --no-sign >"$work/build.log" 2>&1) || {
    cat "$work/build.log" >&2
    echo "package.sh: dpkg-buildpackage failed" >&2
    exit 1
}
for deb in "$work"/*.deb; do
    mv "$deb" "$output/"
    echo "$output/$(basename "$deb")"
done
