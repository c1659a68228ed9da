#!/bin/sh
# A wooden click for choosing a menu entry: a short knock of band-passed noise with a low body tone.
# Writes the file named by $1.
set -eu
sox=${SOX:-sox}
"$sox" -r 44100 -n "$1" \
    synth 0.09 pinknoise sine 320 \
    remix 1v0.7,2v0.5 \
    fade l 0.001 0.09 0.085 \
    bandpass 1800 1.2q \
    pad 0 0.03 \
    norm -4
