#!/usr/bin/env bash
# Builds and plays the sample game. Usage: ./run.sh [launcher arguments], such as --user-dir DIR or window_size=WxH.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$top/scripts/setup.sh" release
exec "$top/build/bin/tumo" "$@"
