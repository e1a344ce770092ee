#!/usr/bin/env bash
# Installs what is needed, builds Quarzwerk and starts it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
build="$top/build/release"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQW_TESTS=OFF -DQW_BENCH=OFF
cmake --build "$build" -j "$(nproc)" --target quarzwerk
exec "$build/quarzwerk" "$@"
