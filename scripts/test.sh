#!/usr/bin/env bash
# Installs what is needed, builds Quarzwerk and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test. Without a display it starts its own
# Xvfb for the window tests.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"

build="$top/build/test"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DQW_SANITIZE=ON
cmake --build "$build" -j "$(nproc)"

. "$top/scripts/display.sh"
trap stop_display EXIT
ensure_display

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$top/tests/lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" </dev/null
