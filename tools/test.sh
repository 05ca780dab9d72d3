#!/usr/bin/env bash
# Sets up, builds, checks the formatting, runs the fuzz targets for a bounded number of inputs and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/build.sh
bash tools/check-format.sh
bash tools/fuzz.sh
source tools/webengine-env.sh
cd build
ctest --output-on-failure --timeout 600 -j "$(( $(nproc) > 4 ? 4 : $(nproc) ))" "$@"
