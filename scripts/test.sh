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

# The format first (normal runs only): every tracked C++ file as .clang-format has it; a
# run fails here with the list of files that differ, before anything is built.
if [ -z "$sanitize" ]; then
  bash scripts/format.sh --check
fi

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

# The suite as CI runs it: under an X server of its own, with the sanitizer's options.
# shellcheck disable=SC2086 # more ctest arguments, space-separated
bash scripts/ctest.sh "$build_dir" --parallel "$jobs" ${VORN_CTEST_ARGS:-}
