#!/usr/bin/env bash
# Fails when a C++ source of ours does not follow .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -co --exclude-standard -- '*.cpp' '*.h' | grep -v '^assets/' | xargs -r clang-format --dry-run --Werror
echo "Formatting checked."
