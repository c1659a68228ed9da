#!/usr/bin/env bash
# Builds and runs the benchmark on the release build. Usage: ./bench.sh [--screenshot FILE.png]
# Without a display it runs on a virtual screen.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$top/scripts/setup.sh" release
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
if [[ -z "${DISPLAY:-}" ]]; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24" "$top/build/bin/tumo_bench" "$@"
fi
exec "$top/build/bin/tumo_bench" "$@"
