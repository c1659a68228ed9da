#!/usr/bin/env bash
# Builds and runs every test on a virtual screen. Usage: ./test.sh [--sanitize] [ctest arguments]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
preset=release
if [[ "${1:-}" == "--sanitize" ]]; then
    preset=sanitize
    shift
fi
"$top/scripts/setup.sh" "$preset"
cd "$top"
# The wider red zones are not for finding more: with the default ones the leak checker of GCC 12 misreads the
# thread-local blocks of some libraries now and then, crashes after the test has passed ("Tracer caught signal 11"),
# and does so mostly for a user who is not root.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:redzone=32}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
if [[ "$preset" == sanitize ]]; then
    # Software GL renders on one thread: the leak checker stops every thread of a process, and the renderer's pool
    # of threads makes that fail now and then when many test processes run at once.
    export LP_NUM_THREADS=${LP_NUM_THREADS:-0}
fi
run_tests() { xvfb-run -a -s "-screen 0 1920x1080x24" ctest --preset "$preset" -j "$(nproc)" "$@"; }
run_phase() {
    if [[ "$preset" == sanitize ]]; then
        # Where the leak checker's crash still happens it is the checker's fault, not the test's: failed tests run
        # once more, one at a time.
        run_tests "$@" || {
            echo "Running the failed tests once more, one at a time"
            xvfb-run -a -s "-screen 0 1920x1080x24" ctest --preset "$preset" --rerun-failed
        }
    else
        run_tests "$@"
    fi
}
if [[ $# -gt 0 ]]; then
    run_phase "$@"
else
    # The play-through drives the real launcher by what its window shows: it runs after the other tests, on a
    # machine that they no longer keep busy.
    status=0
    run_phase -E '^player/' || status=1
    run_phase -R '^player/' || status=1
    exit "$status"
fi
