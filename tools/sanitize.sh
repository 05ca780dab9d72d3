#!/usr/bin/env bash
# Builds the program and its tests with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ and runs
# every test there. The arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
launcher=()
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# -O1 keeps the build and the run quick while the reports still name the right lines.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
      -DLUMIVRA_SANITIZE=ON -DLUMIVRA_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build build-asan --parallel "$(nproc)"
LUMIVRA_SANITIZE_OFFSCREEN=1
source tools/sanitizer-env.sh
# Every test runs offscreen, where the strict string check is safe (see tools/sanitizer-env.sh).
ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=1"
source tools/webengine-env.sh
cd build-asan
# The editing matrix runs in the release suite alone: what it checks is the page's, and the host code it drives, the
# gesture driver and the window, runs here under the gesture tests.
ctest --output-on-failure --timeout 900 -j "$(( $(nproc) > 4 ? 4 : $(nproc) ))" -E 'tst_window_main_matrix' "$@"
