#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds everything and runs the whole test suite.
#   bash scripts/test.sh            # normal build in build/
#   VORN_SANITIZE=thread bash scripts/test.sh   # thread-sanitizer build in build-thread/
# VORN_BUILD_TARGETS (targets to build instead of all) and VORN_CTEST_ARGS (more ctest
# arguments, such as a label filter) narrow a run; .ci/run uses them. The tests of a
# program left unbuilt (a test program, or the tool a test runs) appear to ctest as one
# unlabelled placeholder each, which a label filter leaves out.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

sanitize="${VORN_SANITIZE:-}"
build_dir="${VORN_BUILD_DIR:-build${sanitize:+-$sanitize}}"
jobs="$(nproc)"

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_SANITIZE="$sanitize"
# shellcheck disable=SC2086 # the targets are a space-separated list
cmake --build "$build_dir" --parallel "$jobs" ${VORN_BUILD_TARGETS:+--target $VORN_BUILD_TARGETS}

# Library layering check (normal runs only): the libraries once more as shared objects
# that must resolve every symbol through their own declared links. A library using one it
# does not link fails to link, and a cycle between libraries fails the configure step
# (CMake allows cycles only among static libraries). No tests, no optimisation, no debug
# information: the point is the link, so this costs only a quick compile.
if [ -z "$sanitize" ]; then
  cmake -S . -B build-shared -G Ninja -DCMAKE_BUILD_TYPE=LinkCheck -DBUILD_SHARED_LIBS=ON \
    -DCMAKE_SHARED_LINKER_FLAGS="-Wl,--no-undefined" -DVORN_BUILD_TESTS=OFF -DVORN_BUILD_BENCHMARKS=OFF
  cmake --build build-shared --parallel "$jobs"
fi

# One X server for the whole run: the OpenGL view tests draw through Mesa's software
# renderer; widget tests use the offscreen platform when no display is set.
source scripts/xvfb.sh
start_xvfb own

export LIBGL_ALWAYS_SOFTWARE=1
if [ "$sanitize" = "address" ]; then
  # Leaks are checked in every test program (and when ctest lists their tests); the
  # suppressions are allocations system libraries make and lose on their own (the file
  # says which and why).
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1 check_initialization_order=1 strict_init_order=1}"
  export LSAN_OPTIONS="${LSAN_OPTIONS:-print_suppressions=0} suppressions=$PWD/tests/support/lsan.supp"
  export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1 halt_on_error=1}"
fi
if [ "$sanitize" = "thread" ]; then
  # The suppressions cover only races TSan reports inside the uninstrumented system
  # libraries (Qt, glib, xcb, Mesa, glibc); the file says why for each.
  # The longest access history: a suppression can match only a stack TSan still has, and
  # with the default history the earlier side of a hand-over between Qt's threads is
  # often lost (a report then fails a test or not by chance).
  export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1 second_deadlock_stack=1 history_size=7} suppressions=$PWD/tests/support/tsan.supp"
  # The GL view tests draw here too. Mesa's software renderer then rasterises on the
  # drawing thread itself instead of its own worker threads, whose hand-overs (through
  # locks the sanitizer cannot see) would otherwise be reported; the views' own threading
  # (results handed from the engine to the maps) stays fully checked.
  export LP_NUM_THREADS="${LP_NUM_THREADS:-0}"
fi
ctest --test-dir "$build_dir" --output-on-failure --parallel "$jobs" ${VORN_CTEST_ARGS:-}
