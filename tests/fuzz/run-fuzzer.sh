#!/usr/bin/env bash
# run-fuzzer.sh FUZZER SEEDS DICT CORPUS FINDINGS [libFuzzer options...]
# Runs one fuzz target over its seed corpus. New inputs go to CORPUS, or to a
# folder removed afterwards when CORPUS is "-"; DICT is "-" for none. Inputs
# that crash, hang or leak are kept in FINDINGS. Exits non-zero on a finding.
set -euo pipefail
fuzzer=$1 seeds=$2 dict=$3 corpus=$4 findings=$5
shift 5

if [[ $corpus == - ]]; then
  corpus=$(mktemp -d)
  trap 'rm -rf "$corpus"' EXIT
fi
mkdir -p "$corpus" "$findings"
name=$(basename "$fuzzer")
options=(-artifact_prefix="$findings/$name-" -timeout=30 -print_final_stats=1)
[[ $dict != - ]] && options+=(-dict="$dict")
"$fuzzer" "${options[@]}" "$@" "$corpus" "$seeds"
