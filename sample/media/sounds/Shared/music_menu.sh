#!/bin/sh
# The menu's music bed: a slow loop of soft pad chords (D, Bm7, Gmaj7, Asus4 - A) under a plucked arpeggio, 32
# seconds long. The piece is rendered longer than the loop and its ringing tail is laid over the loop's start, so
# that the end flows into the beginning without a gap. Writes the file named by $1.
set -eu
out=$1
sox=${SOX:-sox}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

rate=44100
bar=4        # seconds per chord
step=0.5     # seconds per arpeggio note
loop=32      # two rounds of the four chords
tail=4       # seconds rendered past the loop's end

# One line per chord: the pad's tones, then the arpeggio's eight notes.
chords='D3 A3 D4 F#4|D4 F#4 A4 D5 E5 D5 A4 F#4
B2 F#3 D4 A4|B3 D4 F#4 A4 B4 A4 F#4 D4
G2 D3 B3 F#4|G3 B3 D4 F#4 G4 F#4 D4 B3
A2 E3 D4 E4|A3 D4 E4 A4 C#5 A4 E4 C#4'

parts=""
i=0
while [ $i -lt $((loop / bar)) ]; do
    line=$(echo "$chords" | sed -n "$((i % 4 + 1))p")
    pad=${line%%|*}
    notes=${line#*|}
    at=$((i * bar))
    tones=""
    for t in $pad; do tones="$tones sine $t"; done
    # A pad swells in and fades over the next chord's start; tremolo keeps it breathing.
    "$sox" -r $rate -n "$tmp/pad$i.wav" synth $((bar + 2)) $tones remix - \
        tremolo 0.25 20 lowpass 1200 fade q 1.5 $((bar + 2)) 2.5 pad $at
    parts="$parts $tmp/pad$i.wav"
    k=0
    for note in $notes; do
        offset=$(awk "BEGIN { print $at + $k * $step }")
        "$sox" -r $rate -n "$tmp/note$i-$k.wav" synth 1.6 pluck $note fade l 0.002 1.6 1.5 \
            lowpass 3000 vol 0.5 pad "$offset"
        parts="$parts $tmp/note$i-$k.wav"
        k=$((k + 1))
    done
    i=$((i + 1))
done

# Mixing scales every part down by their count: the mix stays in floating point until it is normalised.
float="-b 32 -e floating-point"
# shellcheck disable=SC2086 # the lists are meant to split
"$sox" -m $parts -c 2 $float "$tmp/piece.wav" pad 0 $tail reverb 50 50 80 100 10
"$sox" "$tmp/piece.wav" $float "$tmp/body.wav" trim 0 $loop
"$sox" "$tmp/piece.wav" $float "$tmp/tail.wav" trim $loop
"$sox" -m -v 1 "$tmp/body.wav" -v 1 "$tmp/tail.wav" "$out" norm -6
