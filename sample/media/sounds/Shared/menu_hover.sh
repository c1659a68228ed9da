#!/bin/sh
# A faint tick for the pointer entering a menu entry, quieter and higher than the select click.
# Writes the file named by $1.
set -eu
sox=${SOX:-sox}
"$sox" -r 44100 -n "$1" \
    synth 0.04 pinknoise \
    fade l 0.001 0.04 0.038 \
    highpass 2500 \
    pad 0 0.02 \
    norm -12
