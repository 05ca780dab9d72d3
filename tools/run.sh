#!/usr/bin/env bash
# Sets up, builds and starts Lumivra. Without a display it starts under xvfb-run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/build.sh
source tools/webengine-env.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    exec xvfb-run -a ./build/app/lumivra "$@"
fi
exec ./build/app/lumivra "$@"
