#!/bin/sh
# The studio's chime: a rising bell arpeggio (E5, G#5, B5, E6) over a soft low E, each bell with a quiet
# inharmonic overtone, ringing out in a small room. Writes the file named by $1.
set -eu
sox=${SOX:-sox}
"$sox" -r 44100 -n "$1" \
    synth 3.2 sine E5 sine G#5 sine B5 sine E6 sine E3 sine 1821 sine 2296 sine 2731 sine 3642 \
    fade l 0.004 3.2 3.0 \
    delay 0 0.16 0.32 0.52 0 0 0.16 0.32 0.52 \
    remix 1v0.32,2v0.28,3v0.26,4v0.22,5v0.18,6v0.05,7v0.045,8v0.04,9v0.035 \
    pad 0 0.8 \
    reverb 40 50 60 \
    norm -3
