#!/usr/bin/env bash
# memory_bench.sh — the program's resident memory after start and after visiting every page, under
# its own Xvfb, session bus and tray host (see memory_bench.py).
# Usage: bench/app/memory_bench.sh [BUILD_DIR]   (default: build)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
exec "$here/../desktop_bench.sh" "${1:-$here/../../build}" "$here/memory_bench.py"
