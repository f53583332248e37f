#!/usr/bin/env bash
# Redraws every picture with tools/ResourceArt and compares it, byte for byte, with the
# committed one: once as the processor allows, once without SSE4.1 and once with every
# SIMD extension Qt can be told to leave alone (QT_NO_CPU_FEATURE). A difference means a
# picture carries the rounding of the machine that drew it, or was not redrawn after a
# change to the tool.
#   redraw_matches_committed.sh <ResourceArt> <repository>/Resources <scratch folder>
set -euo pipefail
tool="$1"
committed="$2"
# A folder of its own below the scratch folder, so that runs at the same time (two test
# runs of one build) never redraw into each other's files.
mkdir -p "$3"
scratch="$(mktemp -d "$3/redraw.XXXXXX")"

# Everything above the SSE2 that every x86-64 processor has, as Qt names it.
all_extensions="sse3 ssse3 fma sse4.1 sse4.2 movbe popcnt aes avx f16c rdrnd bmi hle avx2 bmi2
  rtm avx512f avx512dq rdseed avx512ifma avx512pf avx512er avx512cd sha avx512bw avx512vl
  avx512vbmi avx512vbmi2 gfni vaes avx512vnni avx512bitalg avx512vpopcntdq avx5124nniw avx5124fmaps"

status=0
redraw() {
  local name="$1" switches="$2"
  local out="$scratch/$name"
  rm -rf "$out"
  mkdir -p "$out"
  # The tool lists fonts and licences in the resource file and draws with the bold face.
  cp -r "$committed/Fonts" "$committed/Licenses" "$out/"
  XDG_CONFIG_HOME="$out/.config" QT_QPA_PLATFORM=offscreen QT_NO_CPU_FEATURE="$switches" \
    "$tool" "$out" >"$scratch/$name.log" 2>&1 || { cat "$scratch/$name.log"; echo "$name: ResourceArt failed"; status=1; return; }
  rm -rf "$out/.config"
  local files
  files=$(cd "$committed" && find . -name '*.png' -o -name '*.ico' -o -name kestova.qrc | sort)
  local drawn
  drawn=$(cd "$out" && find . -name '*.png' -o -name '*.ico' -o -name kestova.qrc | sort)
  if [ "$files" != "$drawn" ]; then
    echo "$name: the tool draws other files than those committed:"
    diff <(echo "$files") <(echo "$drawn") || true
    status=1
  fi
  local differing=0
  for f in $files; do
    if [ -f "$out/$f" ] && ! cmp -s "$committed/$f" "$out/$f"; then
      echo "$name: $f differs from the committed file"
      differing=$((differing + 1))
    fi
  done
  if [ "$differing" -ne 0 ]; then status=1; fi
  echo "$name (QT_NO_CPU_FEATURE='${switches//$'\n'/ }'): $(echo "$files" | wc -l) files, $differing differ"
}

redraw as-the-processor-allows ""
redraw without-sse4.1 "sse4.1"
redraw without-any-extension "$all_extensions"
if [ "$status" -eq 0 ]; then rm -rf "$scratch"; else echo "the redrawn files are in $scratch"; fi
exit $status
