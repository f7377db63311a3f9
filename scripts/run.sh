#!/usr/bin/env bash
# Installs what is missing, builds Zemblar and starts it. When the Wine prefix holds
# no Delphi (see the README, "How Zemblar finds your Delphi"), a demo prefix is written and used instead.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"

build="$top/build"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target zemblar zemblar-demoenv

prefix="${WINEPREFIX:-$HOME/.wine}"
if ! "$build/bin/zemblar-demoenv" --has-delphi "$prefix"; then
  demo="$build/demo-prefix"
  "$build/bin/zemblar-demoenv" "$demo"
  export WINEPREFIX="$demo"
  # The demo IDEs keep their package folders below this common folder.
  BDSCOMMONDIR=$("$build/bin/zemblar-demoenv" --bdscommondir)
  export BDSCOMMONDIR
  echo "No Delphi found in $prefix; using the demo prefix $demo." >&2
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found; starting Zemblar on a virtual X server." >&2
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$build/bin/zemblar" "$@"
fi
exec "$build/bin/zemblar" "$@"
