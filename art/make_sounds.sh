#!/bin/sh
# Synthesises the three sound effects with sox and encodes them with lame into assets/audio/.
# Each is short and soft: peaks are normalised to -3 dBFS before encoding, so the decoded MP3
# stays well below -1 dBFS.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out="$here/../assets/audio"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
rate="-r 44100 -c 1 -b 16"

# a tone with a quick attack and a smooth decay: tone NAME SECONDS FREQ GAIN_DB [DELAY]
tone() {
    sox -R -n $rate "$work/$1.wav" synth "$2" sine "$3" fade p 0.003 "$2" "$(awk "BEGIN { print $2 - 0.004 }")" \
        gain "$4" pad "${5:-0}" 0
}

# click: a light wooden tick, a high partial over a short band of noise
tone c1 0.05 2100 -4
tone c2 0.03 4200 -14
sox -R -n $rate "$work/c3.wav" synth 0.012 pinknoise fade p 0.001 0.012 0.010 sinc 1500-6000 gain -10
sox -R -m "$work/c1.wav" "$work/c2.wav" "$work/c3.wav" "$work/click.wav" lowpass 7000 norm -3

# add: a rising three-note chime (E5, A5, E6) with a bell-like octave on each note
tone a1 0.20 659.3 -6 0
tone a1h 0.12 1318.5 -18 0
tone a2 0.20 880.0 -6 0.06
tone a2h 0.12 1760.0 -18 0.06
tone a3 0.22 1318.5 -7 0.12
tone a3h 0.12 2637.0 -20 0.12
sox -R -V1 -m "$work/a1.wav" "$work/a1h.wav" "$work/a2.wav" "$work/a2h.wav" "$work/a3.wav" "$work/a3h.wav" \
    "$work/add.wav" reverb 18 50 30 trim 0 0.33 fade t 0 0.33 0.06 norm -3

# reset: a soft falling sweep with a breath of noise under it
sox -R -n $rate "$work/r1.wav" synth 0.22 sine 820-300 fade p 0.01 0.22 0.16 gain -4
sox -R -n $rate "$work/r2.wav" synth 0.16 pinknoise fade p 0.02 0.16 0.12 sinc 400-2500 gain -20
sox -R -m "$work/r1.wav" "$work/r2.wav" "$work/reset.wav" lowpass 5000 norm -3

for name in click add reset; do
    lame --quiet -m m -b 96 --noreplaygain "$work/$name.wav" "$out/sfx_$name.mp3"
done
