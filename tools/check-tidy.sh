#!/usr/bin/env bash
# clang-tidy with the committed .clang-tidy over every unit of a configured build (its
# compile_commands.json), the generated sources left out: tools/check-tidy.sh BUILD_DIR.
# Any finding is an error (WarningsAsErrors), and the exit code says so.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$1"
folders="platform|settings|video|sound|screens|parts|menu|shell|setup|host|content|tools|tests|bench"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
# The build's flags are GCC's; clang-tidy passes over those it does not know.
run-clang-tidy -quiet -p "$build" -j "$(nproc)" -extra-arg=-Wno-unknown-warning-option \
  "^$root/($folders)/.*\\.cpp\$" >"$log" 2>&1
status=$?
# The findings, without the per-unit command lines and counts of suppressed warnings.
grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter|^clang-tidy(-[0-9]+)? ' "$log"
if [ "$status" -ne 0 ]; then
  echo "clang-tidy: findings above (checks in .clang-tidy)"
fi
exit "$status"
