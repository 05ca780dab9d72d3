#!/usr/bin/env bash
# Builds and runs the whole editing matrix (tests/app/tst_window_main_matrix.cpp): every body shape in each position
# with every place and every gesture, where CI runs a part of it. Run it before an editing issue is closed. Its eight
# parts run four at a time, each writing build/matrix-partN.log; the failing combinations are listed at the end. An
# argument runs only the combinations whose names hold it, e.g. `bash tools/test-matrix.sh "table 2x2 first"`.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel "$(nproc)" --target tst_window_main_matrix
source tools/webengine-env.sh
# As CTest runs the tests (tests/CMakeLists.txt), but with no time limit: the whole matrix takes long.
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 QTEST_FUNCTION_TIMEOUT=86400000 LUMIVRA_MATRIX=whole
export QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu --disable-background-networking --disable-component-update"
export LUMIVRA_MATRIX_NAMES="${1:-}"
cd build
start=$(date +%s)
status=0
seq 8 | xargs -P 4 -I{} sh -c './tests/app/tst_window_main_matrix part{} >matrix-part{}.log 2>&1' || status=1
# Each part ends with its failing combinations, one line each.
grep -h "cleanupTestCase()   " matrix-part?.log | sed 's/.*cleanupTestCase()   //' | sort || true
grep -h "combinations in" matrix-part?.log | sed 's/.*cleanupTestCase() //' || true
echo "The whole matrix took $(($(date +%s) - start)) s."
exit "$status"
