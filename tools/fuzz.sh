#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a bounded number of inputs (LUMIVRA_FUZZ_RUNS, default 20000),
# starting from its seeds (fuzz/seeds/<target>/) and with its dictionary (fuzz/<target>.dict) where it has them.
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${LUMIVRA_FUZZ_RUNS:-20000}"
CXX=clang++ cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz --parallel "$(nproc)" >/dev/null
for target in build-fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    name=$(basename "$target")
    corpus=$(mktemp -d)
    extra=()
    [ -f "fuzz/$name.dict" ] && extra+=(-dict="fuzz/$name.dict")
    seeds=()
    [ -d "fuzz/seeds/$name" ] && seeds+=("fuzz/seeds/$name")
    "$target" -runs="$runs" -max_len=4096 -seed=1 "${extra[@]}" -artifact_prefix="$corpus/" "$corpus" "${seeds[@]}" \
        >"$corpus.log" 2>&1 ||
        { grep -v -E '^#[0-9]+|NEW_FUNC' "$corpus.log" | tail -40; exit 1; }
    echo "$name: $(grep -o 'Done [0-9]* runs' "$corpus.log" || echo ran)"
    rm -rf "$corpus" "$corpus.log"
done
