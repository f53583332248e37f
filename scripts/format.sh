#!/usr/bin/env bash
# Formats every tracked C++ file outside third_party/ with clang-format and the project's
# .clang-format:
#   bash scripts/format.sh           # rewrites the files in place
#   bash scripts/format.sh --check   # changes nothing; lists the files that differ and fails
# Both fail (exit status 2) when clang-format is missing or reports an error of its own.
set -euo pipefail
cd "$(dirname "$0")/.."

mode="${1:-}"
if [ -n "$mode" ] && [ "$mode" != "--check" ]; then
  echo "usage: bash scripts/format.sh [--check]" >&2
  exit 1
fi

# The tracked files; outside a git checkout, the project's own folders.
list_files() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z -- '*.cpp' '*.h' ':!:third_party/**'
  else
    find acoustics bench src testing tests tools \( -name '*.cpp' -o -name '*.h' \) -print0
  fi
}
files=()
while IFS= read -r -d '' f; do
  files+=("$f")
done < <(list_files)

# Without the tool, or with a tool that cannot read the files or .clang-format, nothing
# is formatted and nothing is checked: that must never pass for a clean result.
if ! command -v clang-format >/dev/null 2>&1; then
  echo "clang-format is not installed (bash scripts/setup.sh installs Debian's); nothing was formatted or checked." >&2
  exit 2
fi

if [ "$mode" != "--check" ]; then
  if ! printf '%s\0' "${files[@]}" | xargs -0 -r -P "$(nproc)" -n 32 clang-format -i; then
    echo "clang-format failed (its messages are above); some files may not have been formatted." >&2
    exit 2
  fi
  exit 0
fi

# One batch of files: clang-format --dry-run names each file that differs in its warnings,
# and exits with an error status only when it failed itself. The batch answers with
# "differs <file>" lines, or, after a failure, "error <line>" for each line the tool wrote;
# all of it in one write to the shared pipe, so that batches running side by side never
# mix their lines.
batch='
out="$(clang-format --dry-run "$@" 2>&1)"
if [ $? -ne 0 ]; then
  printf "%s\n" "$(printf "%s\n" "$out" | sed "s/^/error /")"
  exit 1
fi
differ="$(printf "%s\n" "$out" | sed -n "s/^\(.*\.\(cpp\|h\)\):[0-9]*:[0-9]*: warning:.*/differs \1/p" | sort -u)"
if [ -n "$differ" ]; then printf "%s\n" "$differ"; fi
'
status=0
results="$(printf '%s\0' "${files[@]}" | xargs -0 -r -P "$(nproc)" -n 16 sh -c "$batch" check)" || status=$?

errors="$(printf '%s\n' "$results" | sed -n 's/^error //p' | awk '!seen[$0]++')"
if [ -n "$errors" ]; then
  echo "clang-format failed, so the format was not checked:" >&2
  printf '%s\n' "$errors" | sed 's/^/  /' >&2
  exit 2
fi
if [ "$status" -ne 0 ]; then
  echo "The check did not run to its end (xargs exit status $status), so the format was not checked." >&2
  exit 2
fi
differ="$(printf '%s\n' "$results" | sed -n 's/^differs //p' | sort -u)"
if [ -n "$differ" ]; then
  echo "These files differ from .clang-format (bash scripts/format.sh formats them):" >&2
  printf '%s\n' "$differ" | sed 's/^/  /' >&2
  exit 1
fi
echo "All ${#files[@]} C++ files follow .clang-format."
