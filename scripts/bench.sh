#!/usr/bin/env bash
# Measures Quarzwerk beside FLTK's own demo editor (test/editor from the FLTK source that
# set-up fetched, built with the same static FLTK), interleaved run by run, and prints
# the medians with their ratios; then the in-process benchmarks (Google Benchmark).
# Absolute figures follow the machine and its load; the ratios are what carries from one
# machine to another.
#
#   scripts/bench.sh [qw_bench arguments, e.g. --benchmark_filter=style_parse]
#
# QW_BENCH_RUNS    rounds of the side-by-side measurements (default 5)
# QW_BENCH_REPS    repeats of each timed key within a round (default 5)
# QW_BENCH_INPROCESS=0  skips the in-process benchmarks
# QW_NO_SETUP=1    skips the set-up (everything is installed already)
# Without a display it starts its own Xvfb.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
[ "${QW_NO_SETUP:-}" = 1 ] || "$top/scripts/setup.sh"

build="$top/build/bench"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQW_TESTS=OFF -DQW_SANITIZE=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target qw_bench qw_startup qw_open qw_xbench qw_app quarzwerk

# FLTK's demo editor, in a build folder of its own; the FLTK source stays untouched.
fltk_src=$(find "$top/.cache/fltk-src" -maxdepth 1 -type d -name 'fltk1.4-*' 2>/dev/null | head -n 1)
fltk_config="$top/.cache/fltk-1.4/bin/fltk-config"
fltk_editor=""
if [ -n "$fltk_src" ] && [ -x "$fltk_config" ]; then
  fltk_editor="$top/build/fltk-demo/editor"
  mkdir -p "$top/build/fltk-demo"
  if [ ! -x "$fltk_editor" ] || [ "$fltk_src/test/editor.cxx" -nt "$fltk_editor" ] ||
     [ "$top/.cache/fltk-1.4/.complete" -nt "$fltk_editor" ]; then
    # shellcheck disable=SC2046
    g++ -O2 "$fltk_src/test/editor.cxx" $("$fltk_config" --cxxflags) \
      $("$fltk_config" --ldstaticflags) -o "$fltk_editor"
  fi
else
  echo "bench: no FLTK source in .cache/fltk-src: the demo editor's column stays empty" >&2
fi

. "$top/scripts/display.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"; stop_display' EXIT
ensure_display

bin="$build/bench"
runs=${QW_BENCH_RUNS:-5}
reps=${QW_BENCH_REPS:-5}
big="$work/big.asm"
small="$work/small.asm"
"$bin/qw_xbench" makeasm $((10 * 1048576)) "$big"
"$bin/qw_xbench" makeasm 4096 "$small"

echo "== Quarzwerk (Q) beside FLTK's demo editor (F), $runs interleaved rounds"
echo "   $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, $(sed -n 's/^model name[^:]*: //p' /proc/cpuinfo | head -n 1), load $(cut -d' ' -f1-3 /proc/loadavg) at the start"

# One file of "measure value" lines per program; every round adds its values.
q="$work/q.txt"
f="$work/f.txt"
: > "$q"
: > "$f"
startup() {  # PROGRAM OUT
  "$bin/qw_startup" 1 "$1" | awk '/^median:/ { print "startup " $4; print "startup_mb " $7 }' >> "$2"
}
session_q() {
  "$bin/qw_xbench" session --reps "$reps" --tabs small.asm big.asm -- \
    "$bin/qw_app" "$small" "$big" >> "$q"
}
session_f() {
  [ -n "$fltk_editor" ] || return 0
  "$bin/qw_xbench" session --reps "$reps" -- "$fltk_editor" "$big" >> "$f"
}
for r in $(seq "$runs"); do
  printf '   round %d of %d\r' "$r" "$runs"
  "$bin/qw_xbench" floor "$big" >> "$q"
  "$bin/qw_open" "$big" | awk '{ print "open_cmd " $5 }' >> "$q"
  # Who goes first changes from round to round, so that a drift of the machine's load
  # does not always favour the same program.
  if [ $((r % 2)) = 1 ]; then
    startup "$build/quarzwerk" "$q"
    [ -z "$fltk_editor" ] || startup "$fltk_editor" "$f"
    session_q
    session_f
  else
    [ -z "$fltk_editor" ] || startup "$fltk_editor" "$f"
    startup "$build/quarzwerk" "$q"
    session_f
    session_q
  fi
done
printf '%-62s\n' ""
echo "   load $(cut -d' ' -f1-3 /proc/loadavg) at the end"

# Medians per measure and program, then the table. Ratios are Q's time over F's (below
# 1: Quarzwerk is faster); for typing throughput, F's keys per second over Q's, so that
# below 1 means the same there.
awk '
  function median(key,   n, i, j, t, a) {
    n = cnt[key]
    if (n == 0) return ""
    for (i = 1; i <= n; i++) a[i] = val[key, i]
    for (i = 2; i <= n; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]; a[j + 1] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  FNR == 1 { prog = (FILENAME ~ /q\.txt$/) ? "q" : "f" }
  NF == 2 { key = prog SUBSEP $1; val[key, ++cnt[key]] = $2 }
  function row(label, m, unit, fmt, inverse,   a, b, r) {
    a = median("q" SUBSEP m); b = median("f" SUBSEP m)
    r = ""
    if (a != "" && b != "" && a > 0 && b > 0) r = sprintf("%.2f", inverse ? b / a : a / b)
    printf "%-58s %12s %12s %7s\n", label, (a == "" ? "-" : sprintf(fmt, a) " " unit),
           (b == "" ? "-" : sprintf(fmt, b) " " unit), r
  }
  END {
    printf "%-58s %12s %12s %7s\n", "measure (medians)", "Q", "F", "Q:F"
    row("start-up to the first mapped window", "startup", "ms", "%.1f", 0)
    row("peak memory after start-up", "startup_mb", "MB", "%.1f", 0)
    row("open a 10 MB assembler file: start to drawn and idle", "idle", "ms", "%.0f", 0)
    fl = median("q" SUBSEP "floor")
    oc = median("q" SUBSEP "open_cmd")
    printf "%-58s %12s\n", "  of which the Open command: read, load, style, draw", sprintf("%.0f ms", oc)
    printf "%-58s %12s\n", "  floor: read the file and copy it once", sprintf("%.1f ms", fl)
    printf "%-58s %12s\n", "  Open command / floor", (fl > 0 ? sprintf("%.1f", oc / fl) : "-")
    qi = median("q" SUBSEP "idle"); fi = median("f" SUBSEP "idle")
    printf "%-58s %12s %12s\n", "  open / floor", (qi != "" && fl > 0 ? sprintf("%.1f", qi / fl) : "-"),
           (fi != "" && fl > 0 ? sprintf("%.1f", fi / fl) : "-")
    print "keys in the middle of the 10 MB file, press to first redraw:"
    row("  a letter at the end of a comment line", "key_comment_end", "ms", "%.2f", 0)
    row("  BackSpace turning dptrx into dptr at a line end", "key_backspace_keyword", "ms", "%.2f", 0)
    row("  x typed back after dptr at the line end", "key_type_keyword_end", "ms", "%.2f", 0)
    row("  * after / at a line end, opening a block comment", "key_open_block_comment", "ms", "%.2f", 0)
    row("  BackSpace taking that * away again", "key_close_block_comment", "ms", "%.2f", 0)
    row("  a letter at a line start", "key_line_start", "ms", "%.2f", 0)
    row("  * after / opening a block comment that nothing closes", "key_open_comment_to_end", "ms", "%.2f", 0)
    row("  BackSpace taking that * away again", "key_close_comment_to_end", "ms", "%.2f", 0)
    row("100 keys back to back (keys/s; ratio F/Q)", "keys100", "/s", "%.0f", 1)
    row("switch to the tab of the 10 MB file, click to redraw", "tab_switch", "ms", "%.1f", 0)
    row("peak memory, 10 MB file opened and edited", "peak_mb", "MB", "%.1f", 0)
  }
' "$q" "$f"
echo "   F is the demo as it starts: without its syntax highlighting, which is a menu toggle."
echo "   Quarzwerk opens its files through the Open command (bench/process/app_main.cpp)."

# The same keys in a built file: a 200 KB source that sdas8051 assembled, so that
# Quarzwerk shows each line's bytes and cycles beside it (Q), or has the column switched
# off (Q0, its rows still following the text); F as before. Round by round, in turns.
built="$work/built.asm"
"$bin/qw_xbench" makebuilt $((200 * 1024)) "$built"
(cd "$work" && sdas8051 -plosgff built.asm >/dev/null 2>&1) || true
[ -s "$work/built.lst" ] || { echo "bench: sdas8051 wrote no listing" >&2; exit 1; }
qb="$work/qb.txt"
q0="$work/q0.txt"
fb="$work/fb.txt"
: > "$qb"
: > "$q0"
: > "$fb"
for r in $(seq "$runs"); do
  printf '   built file, round %d of %d\r' "$r" "$runs"
  # Who goes first changes from round to round, as above.
  order="q q0 f"
  [ $((r % 2)) = 1 ] || order="f q0 q"
  for who in $order; do
    case "$who" in
      q) "$bin/qw_xbench" session --reps "$reps" -- "$bin/qw_app" "$built" >> "$qb" ;;
      q0) "$bin/qw_xbench" session --reps "$reps" -- "$bin/qw_app" --no-column "$built" >> "$q0" ;;
      f) [ -z "$fltk_editor" ] || "$bin/qw_xbench" session --reps "$reps" -- "$fltk_editor" "$built" >> "$fb" ;;
    esac
  done
done
printf '%-62s\n' ""
awk '
  function median(key,   n, i, j, t, a) {
    n = cnt[key]
    if (n == 0) return ""
    for (i = 1; i <= n; i++) a[i] = val[key, i]
    for (i = 2; i <= n; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]; a[j + 1] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  FNR == 1 { prog = FILENAME ~ /qb\.txt$/ ? "q" : FILENAME ~ /q0\.txt$/ ? "z" : "f" }
  NF == 2 { key = prog SUBSEP $1; val[key, ++cnt[key]] = $2 }
  function ratio(a, b, inverse) { return (a != "" && b != "" && a > 0 && b > 0) ? sprintf("%.2f", inverse ? b / a : a / b) : "-" }
  function row(label, m, unit, fmt, inverse,   a, z, b) {
    a = median("q" SUBSEP m); z = median("z" SUBSEP m); b = median("f" SUBSEP m)
    printf "%-46s %10s %10s %10s %6s %6s %6s\n", label,
           (a == "" ? "-" : sprintf(fmt, a) " " unit), (z == "" ? "-" : sprintf(fmt, z) " " unit),
           (b == "" ? "-" : sprintf(fmt, b) " " unit), ratio(a, b, inverse), ratio(z, b, inverse), ratio(a, z, inverse)
  }
  END {
    print "== keys in a built 200 KB assembler file, the bytes-and-cycles column on (Q) and off (Q0)"
    printf "%-46s %10s %10s %10s %6s %6s %6s\n", "measure (medians)", "Q", "Q0", "F", "Q:F", "Q0:F", "Q:Q0"
    row("open the file: start to drawn and idle", "idle", "ms", "%.0f", 0)
    row("a letter at the end of a comment line", "key_comment_end", "ms", "%.2f", 0)
    row("BackSpace turning dptrx into dptr", "key_backspace_keyword", "ms", "%.2f", 0)
    row("x typed back after dptr", "key_type_keyword_end", "ms", "%.2f", 0)
    row("* after / opening a block comment", "key_open_block_comment", "ms", "%.2f", 0)
    row("BackSpace taking that * away again", "key_close_block_comment", "ms", "%.2f", 0)
    row("a letter at a line start", "key_line_start", "ms", "%.2f", 0)
    row("* after / opening a comment to the end", "key_open_comment_to_end", "ms", "%.2f", 0)
    row("BackSpace taking that * away again", "key_close_comment_to_end", "ms", "%.2f", 0)
    row("100 keys back to back (keys/s; ratio F/Q)", "keys100", "/s", "%.0f", 1)
    row("peak memory", "peak_mb", "MB", "%.1f", 0)
  }
' "$qb" "$q0" "$fb"

if [ "${QW_BENCH_INPROCESS:-1}" = 0 ]; then exit 0; fi

# Google Benchmark's own table: it also shows the counters some benchmarks add.
echo
echo "== In-process benchmarks (Google Benchmark)"
"$bin/qw_bench" --benchmark_color=false "$@"
