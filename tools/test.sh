#!/usr/bin/env bash
# Sets up, builds, checks the formatting, runs the fuzz targets for a bounded number of inputs, runs every test, and
# then builds and runs every test again under AddressSanitizer and UndefinedBehaviorSanitizer (tools/sanitize.sh).
# The arguments go to ctest in both runs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/build.sh
bash tools/check-format.sh
bash tools/fuzz.sh
(
    source tools/webengine-env.sh
    cd build
    ctest --output-on-failure --timeout 600 -j "$(( $(nproc) > 4 ? 4 : $(nproc) ))" "$@"
)
bash tools/sanitize.sh "$@"
