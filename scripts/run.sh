#!/usr/bin/env bash
# Installs what is missing, builds Zemblar and starts it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"

build="$top/build"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target zemblar

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found; starting Zemblar on a virtual X server." >&2
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$build/bin/zemblar" "$@"
fi
exec "$build/bin/zemblar" "$@"
