#!/usr/bin/env bash
# Formats every tracked C++ file outside third_party/ with clang-format and the project's
# .clang-format:
#   bash scripts/format.sh           # rewrites the files in place
#   bash scripts/format.sh --check   # changes nothing; lists the files that differ and fails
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

if [ "$mode" != "--check" ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -r -P "$(nproc)" -n 32 clang-format -i
  exit 0
fi

# clang-format --dry-run names each file in its warnings; a batch's names are gathered by
# one sort, whose few lines reach the shared pipe in one write, so batches running side by
# side never mix their lines.
differ="$(printf '%s\0' "${files[@]}" | xargs -0 -r -P "$(nproc)" -n 16 sh -c \
  'clang-format --dry-run "$@" 2>&1 | sed -n "s/^\(.*\.\(cpp\|h\)\):[0-9]*:[0-9]*: warning:.*/\1/p" | sort -u' check \
  | sort -u)"
if [ -n "$differ" ]; then
  echo "These files differ from .clang-format (bash scripts/format.sh formats them):" >&2
  printf '%s\n' "$differ" | sed 's/^/  /' >&2
  exit 1
fi
echo "All ${#files[@]} C++ files follow .clang-format."
