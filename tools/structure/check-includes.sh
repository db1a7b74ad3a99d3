#!/usr/bin/env bash
# The demo's folders include each other along one line, each only folders below it:
#
#   platform < settings < video < sound < screens < parts < menu < shell
#
# and setup/ beside them, on video/ and what video/ stands on. A folder's units may include
# their own folder and the folders listed for it below; any other quoted include of a folder
# (another demo folder, host/, content/, tests/ ...) and any SDL header are refused, so the
# folder graph can have no cycle. Every header of host/ includes host/host_build.h.
#
# Usage: check-includes.sh ROOT   (the tree whose folders are read). Exit code 1 and one line
# per refused include when there is one.
set -euo pipefail
root="$1"

declare -A may_include=(
  [platform]=""
  [settings]="platform"
  [video]="platform settings"
  [sound]="platform settings video"
  [screens]="platform settings video sound"
  [parts]="platform settings video sound screens"
  [menu]="platform settings video sound screens parts"
  [shell]="platform settings video sound screens parts menu"
  [setup]="platform settings video"
)

status=0
for folder in platform settings video sound screens parts menu shell setup; do
  [ -d "$root/$folder" ] || continue
  allowed=" $folder ${may_include[$folder]} "
  while IFS= read -r hit; do
    # hit: FILE:LINE:#include "dir/name.h"  or  FILE:LINE:#include <SDL...>
    file="${hit%%:*}"
    rest="${hit#*:}"
    line="${rest%%:*}"
    text="${rest#*:}"
    where="${file#"$root"/}:$line"
    if [[ "$text" =~ \<(SDL[^>]*)\> ]]; then
      echo "$where includes <${BASH_REMATCH[1]}>: only host/ sees SDL"
      status=1
    elif [[ "$text" =~ \"([^\"/]+)/[^\"]+\" ]]; then
      target="${BASH_REMATCH[1]}"
      if [[ "$allowed" != *" $target "* ]]; then
        echo "$where includes ${text#*#include }: $folder/ may include ${may_include[$folder]:-no other folder}"
        status=1
      fi
    fi
  done < <(grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*("[^"/]+/|<SDL)' \
             "$root/$folder"/*.h "$root/$folder"/*.cpp 2>/dev/null || true)
done
# Every header of the hosts includes host/host_build.h, which refuses a unit built outside the
# hosts' libraries: none of them can then be included by a demo unit.
if [ -d "$root/host" ]; then
  while IFS= read -r header; do
    if ! grep -qE '^#include "host/host_build.h"' "$header"; then
      echo "${header#"$root"/} does not include \"host/host_build.h\""
      status=1
    fi
  done < <(find "$root/host" -name '*.h' ! -name host_build.h | sort)
fi
if [ "$status" -ne 0 ]; then
  echo "The folders must include each other along the line platform < settings < video < sound < screens < parts < menu < shell (setup on video)."
fi
exit "$status"
