# sanitizer-env.sh — sourced by the build and test scripts. In sanitizer builds, report leaks and
# races of our own, not the caches that system libraries (fontconfig, pango, glib) keep for good.
# The build runs skinpaint, so the build needs these as much as the tests do.
TESSARIN_TOOLS_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$TESSARIN_TOOLS_DIR/lsan.supp:print_suppressions=0}"
# What system libraries built without the sanitizer copy or compare through its interceptors is
# not checked: their races were suppressed anyway, but each suppressed one still cost a search of
# all earlier ones, so GDBus reading one large message took seconds. Their locks still count.
export TSAN_OPTIONS="${TSAN_OPTIONS:-suppressions=$TESSARIN_TOOLS_DIR/tsan.supp:ignore_noninstrumented_modules=1}"
