#!/usr/bin/env bash
# Checks that every C++ source in the repository is formatted by its
# .clang-format. Usage: check-format.sh [ROOT]. Names each file that
# differs and exits 1 when there is one.
set -euo pipefail
root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
cd "$root"

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' | while read -r f; do
    [ -f "$f" ] && printf '%s\n' "$f"
  done)
else
  mapfile -t files < <(find engine app catalogue session screens tools tests bench -name '*.cpp' -o -name '*.h' | sort)
fi

# clang-format names each place that differs ("FILE:LINE:COL: error: code
# should be clang-formatted"); `clang-format -i FILE` mends it.
if ! printf '%s\0' "${files[@]}" |
  xargs -0 -n 32 -P "$(nproc)" clang-format --style=file --dry-run --Werror --ferror-limit=3; then
  echo "format: some files differ from .clang-format (clang-format -i FILE mends them)"
  exit 1
fi
echo "format: all ${#files[@]} files as .clang-format has them"
