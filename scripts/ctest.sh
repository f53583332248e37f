#!/usr/bin/env bash
# Runs the test suite of a build folder as CI runs it:
#   bash scripts/ctest.sh [build folder, default build] [more ctest arguments, e.g. -R regex]
# The suite gets an X server of its own (the OpenGL view tests draw through Mesa's
# software renderer there, and the main window's keyboard-focus tests need a real window
# system; whatever display the caller has is neither used nor disturbed), and a
# sanitizer build gets the options and suppressions its tests need. The output of failed
# tests is shown. scripts/test.sh ends with this.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

build_dir="build"
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then
  build_dir="$1"
  shift
fi
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  echo "$build_dir is not a configured build folder (see the README's \"Building by hand\")." >&2
  exit 2
fi
sanitize="$(sed -n 's/^VORN_SANITIZE:[A-Z]*=//p' "$build_dir/CMakeCache.txt")"

source "$root/scripts/xvfb.sh"
start_xvfb own
export LIBGL_ALWAYS_SOFTWARE=1

if [ "$sanitize" = "address" ]; then
  # Leaks are checked in every test program (and when ctest lists their tests); the
  # suppressions are allocations system libraries make and lose on their own (the file
  # says which and why).
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1 check_initialization_order=1 strict_init_order=1}"
  export LSAN_OPTIONS="${LSAN_OPTIONS:-print_suppressions=0} suppressions=$root/tests/support/lsan.supp"
  export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1 halt_on_error=1}"
fi
if [ "$sanitize" = "thread" ]; then
  # The suppressions cover only races TSan reports inside the uninstrumented system
  # libraries (Qt, glib, xcb, Mesa, glibc); the file says why for each.
  # The longest access history: a suppression can match only a stack TSan still has, and
  # with the default history the earlier side of a hand-over between Qt's threads is
  # often lost (a report then fails a test or not by chance).
  export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1 second_deadlock_stack=1 history_size=7} suppressions=$root/tests/support/tsan.supp"
  # The GL view tests draw here too. Mesa's software renderer then rasterises on the
  # drawing thread itself instead of its own worker threads, whose hand-overs (through
  # locks the sanitizer cannot see) would otherwise be reported; the views' own threading
  # (results handed from the engine to the maps) stays fully checked.
  export LP_NUM_THREADS="${LP_NUM_THREADS:-0}"
fi
# Not exec: the X server is stopped by this shell's exit trap.
status=0
ctest --test-dir "$build_dir" --output-on-failure "$@" || status=$?
exit "$status"
