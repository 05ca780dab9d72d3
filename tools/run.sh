#!/usr/bin/env bash
# Sets up, builds and starts Lumivra. Without a display it starts under xvfb-run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/build.sh
source tools/webengine-env.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    # The display server keeps its state when Lumivra leaves: one that started again would signal xvfb-run, which
    # could then take the removal of its temporary folder for failed and end with its own code 5, not Lumivra's.
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ./build/app/lumivra "$@"
fi
exec ./build/app/lumivra "$@"
