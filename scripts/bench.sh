#!/usr/bin/env bash
# Builds the benchmarks in a Release build and prints their results as a compact table.
# Arguments are passed on to qw_bench (for example --benchmark_filter=style_parse).
# Without a display it starts its own Xvfb for the benchmarks that need windows.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"

build="$top/build/bench"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQW_TESTS=OFF -DQW_SANITIZE=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target qw_bench qw_startup qw_open quarzwerk

# FLTK's own demo editor, built from the FLTK source that set-up fetched, as a yardstick
# for start-up. Skipped where FLTK came from the distribution.
fltk_src=$(find "$top/.cache/fltk-src" -maxdepth 1 -type d -name 'fltk1.4-*' 2>/dev/null | head -n 1)
fltk_config="$top/.cache/fltk-1.4/bin/fltk-config"
fltk_editor=""
if [ -n "$fltk_src" ] && [ -x "$fltk_config" ]; then
  fltk_editor="$build/fltk-editor"
  if [ ! -x "$fltk_editor" ] || [ "$fltk_src/test/editor.cxx" -nt "$fltk_editor" ]; then
    g++ -O2 "$fltk_src/test/editor.cxx" $("$fltk_config" --cxxflags) $("$fltk_config" --ldstaticflags) \
      -o "$fltk_editor"
  fi
fi

. "$top/scripts/display.sh"
trap stop_display EXIT
ensure_display

# The CSV report goes to a file, the run's context and progress to the terminal.
csv=$(mktemp)
trap 'rm -f "$csv"; stop_display' EXIT
echo "== In-process benchmarks (Google Benchmark)"
"$build/bench/qw_bench" --benchmark_out="$csv" --benchmark_out_format=csv "$@" >/dev/null

# Columns of the report: name,iterations,real_time,cpu_time,time_unit,bytes_per_second,
# items_per_second,label,error_occurred,error_message. Names are quoted and may hold commas.
awk '
  function rate(v, unit,   u) {
    if (v == "") return ""
    u = 1
    while (v >= 1000 && u < 4) { v /= 1000; u++ }
    return sprintf("%.1f %s%s", v, prefix[u], unit)
  }
  BEGIN { found = 0; split("|k|M|G", prefix, "|") }
  /^name,/ { found = 1; printf "%-44s %14s %16s\n", "benchmark", "time", "throughput"; next }
  !found { next }
  {
    line = $0; name = ""
    if (substr(line, 1, 1) == "\"") {
      end = index(substr(line, 2), "\"")
      name = substr(line, 2, end - 1); line = substr(line, end + 3)
    } else {
      end = index(line, ","); name = substr(line, 1, end - 1); line = substr(line, end + 1)
    }
    n = split(line, f, ",")
    # f[1] iterations, f[2] real time, f[3] cpu time, f[4] unit, f[5] bytes/s, f[6] items/s,
    # f[7] label, f[8] error flag, f[9] error message
    if (f[8] == "true") { printf "%-44s %s\n", name, "error: " f[9]; next }
    thr = f[5] != "" ? rate(f[5], "B/s") : rate(f[6], "items/s")
    printf "%-44s %11.3f %-2s %16s\n", name, f[2], f[4], thr
  }
' "$csv"

# Whole processes: start-up to the first mapped window, and opening a generated
# assembler file in a fresh process; medians of several runs.
echo
echo "== Whole process (median of several runs)"
runs=${QW_BENCH_RUNS:-9}
work=$(mktemp -d)
trap 'rm -rf "$work" "$csv"; stop_display' EXIT
ours=$("$build/bench/qw_startup" "$runs" "$build/quarzwerk" | tail -n 1)
printf '%-44s %s\n' "start-up quarzwerk" "${ours#median: }"
if [ -n "$fltk_editor" ]; then
  theirs=$("$build/bench/qw_startup" "$runs" "$fltk_editor" | tail -n 1)
  printf '%-44s %s\n' "start-up FLTK test/editor" "${theirs#median: }"
  awk -v a="$ours" -v b="$theirs" 'BEGIN {
    split(a, x, " "); split(b, y, " ");
    printf "%-44s time %.2f, memory %.2f\n", "ratio quarzwerk / FLTK editor", x[4] / y[4], x[7] / y[7] }'
fi
for size in 1 10; do
  f="$work/gen${size}mb.asm"
  "$build/bench/qw_open" --asm $((size * 1048576)) "$f"
  times=(); peaks=()
  for _ in $(seq "$runs"); do
    line=$("$build/bench/qw_open" "$f")
    times+=("$(echo "$line" | awk '{print $5}')"); peaks+=("$(echo "$line" | awk '{print $8}')")
  done
  med() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }
  printf '%-44s opened and drawn after %s ms, peak %s MB\n' "open ${size} MB assembler file" "$(med "${times[@]}")" "$(med "${peaks[@]}")"
done
