#!/usr/bin/env bash
# Builds Nimbrel with AddressSanitizer and UndefinedBehaviorSanitizer (the
# `asan` preset) and runs every test. Exits non-zero when anything fails.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

jobs=$(nproc)
bash scripts/install-deps.sh
cmake --preset asan
cmake --build --preset asan --parallel "$jobs"
ctest --preset asan --parallel "$jobs"
