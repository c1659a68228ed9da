#!/bin/sh
# The chime of a found object: two bright bell notes a fifth apart, with a shimmer on top.
# Writes the file named by $1.
set -eu
sox=${SOX:-sox}
"$sox" -r 44100 -n "$1" \
    synth 1.2 sine A5 sine E6 sine 3951 sine 5274 \
    fade l 0.003 1.2 1.1 \
    delay 0 0.09 0.09 0.14 \
    remix 1v0.4,2v0.35,3v0.1,4v0.06 \
    pad 0 0.5 \
    reverb 30 50 40 \
    norm -4
