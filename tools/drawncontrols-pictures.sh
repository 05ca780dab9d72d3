#!/usr/bin/env bash
# Writes PNG sheets of every drawn button type and state, the switch and the link label, in light and dark, at
# 1x and 2x, for a person to look at. Usage: tools/drawncontrols-pictures.sh [folder] (default: a new temporary
# folder). Builds the picture writer first when needed.
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-$(mktemp -d -t lumivra-drawncontrols.XXXXXX)}"
mkdir -p "$out"
[ -f build/build.ninja ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target tst_drawncontrols_pictures >/dev/null
LUMIVRA_PICTURES_DIR="$(cd "$out" && pwd)" QT_QPA_PLATFORM=offscreen \
    build/tests/drawncontrols/tst_drawncontrols_pictures -silent >/dev/null
ls -1 "$(cd "$out" && pwd)"/drawncontrols-*.png
