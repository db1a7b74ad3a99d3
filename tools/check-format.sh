#!/usr/bin/env bash
# clang-format --dry-run -Werror with the committed .clang-format over every C++ source and
# header of the tree (build folders left out): fails on the first file that is not formatted.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
find . -path './build*' -prune -o -path './.git' -prune -o \( -name '*.cpp' -o -name '*.h' \) \
  -print0 | sort -z | xargs -0 clang-format --dry-run -Werror
