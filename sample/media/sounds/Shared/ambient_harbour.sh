#!/bin/sh
# The harbour at dusk, 30 seconds that loop: a slow swell of low noise, water lapping against the quay, and now and
# then the cries of gulls, near and far, each cry a chirp that rises and falls. The swell and the lapping repeat a
# whole number of times in the loop and no cry crosses its end, so the loop has no seam. Writes the file named by $1.
set -eu
out=$1
sox=${SOX:-sox}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

rate=44100
length=30
float="-b 32 -e floating-point"

# Swell: a period of 10 seconds; lapping: 2.5 seconds.
"$sox" -r $rate -n $float "$tmp/swell.wav" synth $length brownnoise brownnoise \
    lowpass 350 tremolo 0.1 55 vol 0.8
"$sox" -r $rate -n $float "$tmp/lapping.wav" synth $length pinknoise pinknoise \
    bandpass 700 0.8q tremolo 0.4 75 vol 0.25

# One cry: a short rise into a long fall, roughened by a fast flutter and a little overdrive.
"$sox" -r $rate -n "$tmp/rise.wav" synth 0.07 sine 1700-2500 sawtooth 850-1250 remix 1v0.8,2v0.2
"$sox" -r $rate -n "$tmp/fall.wav" synth 0.26 sine 2500-1500 sawtooth 1250-750 remix 1v0.8,2v0.2
"$sox" "$tmp/rise.wav" "$tmp/fall.wav" "$tmp/cry.wav" tremolo 28 45 overdrive 6 vol 0.35 lowpass 4000 fade t 0.01 0 0.12

# Each call: start second, cries, pitch change in cents, gain, left and right levels, distance (lowpass).
calls='3.0 2 0 0.9 0.8 0.4 6000
9.5 1 -200 0.45 0.3 0.7 2500
14.2 3 150 0.7 0.5 0.8 4500
21.8 2 -100 0.5 0.9 0.3 3000
25.6 1 250 0.35 0.4 0.6 2000'

parts=""
i=0
while read -r at cries cents gain left right lowpass; do
    set --
    c=0
    while [ $c -lt "$cries" ]; do
        set -- "$@" "$tmp/cry.wav"
        c=$((c + 1))
    done
    "$sox" "$@" -c 2 "$tmp/call$i.wav" pitch "$cents" lowpass "$lowpass" echo 0.8 0.6 120 0.25 \
        remix 1v"$left" 1v"$right" vol "$gain" pad "$at"
    parts="$parts -v 1 $tmp/call$i.wav"
    i=$((i + 1))
done <<CALLS
$calls
CALLS

# shellcheck disable=SC2086 # the list of parts is meant to split
"$sox" -m -v 1 "$tmp/swell.wav" -v 1 "$tmp/lapping.wav" $parts $float "$tmp/mix.wav" trim 0 $length
"$sox" "$tmp/mix.wav" "$out" norm -8
