#!/usr/bin/env bash
# Checks that the folders include only what sits below them:
#   engine/     nothing of the app (app/, catalogue/, session/, screens/, tools/)
#   catalogue/  nothing of app/, session/, screens/
#   app/        nothing of session/ or screens/, but for main.cpp, which puts the program together
#   session/    nothing of screens/
# Usage: check-layering.sh [ROOT]. Prints each include that runs against
# these rules and exits 1 when there is one.
set -euo pipefail
root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
cd "$root"

status=0
# forbid FOLDER PATTERN [EXEMPT-FILE...]
forbid() {
  local folder=$1 pattern=$2
  shift 2
  local hits
  hits=$(grep -rnE --include='*.h' --include='*.cpp' "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($pattern)/" "$folder" || true)
  for exempt in "$@"; do
    hits=$(printf '%s\n' "$hits" | grep -v "^$exempt:" || true)
  done
  if [ -n "$hits" ]; then
    printf '%s\n' "$hits" | sed "s|\$|   <- $folder/ may not include this|"
    status=1
  fi
}

forbid engine 'app|catalogue|session|screens|tools'
forbid catalogue 'app|session|screens'
forbid app 'session|screens' app/main.cpp
forbid session 'screens'

if [ "$status" -eq 0 ]; then
  echo "layering: every include keeps to its layer"
fi
exit "$status"
