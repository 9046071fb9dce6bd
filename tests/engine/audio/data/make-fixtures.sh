#!/usr/bin/env bash
# Rebuilds the Ogg Vorbis files the audio tests decode and play. Needs oggenc (Debian: vorbis-tools).
# The serial numbers are fixed so that the output is the same on every run.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

# tone FREQUENCY SECONDS RATE CHANNELS: 16-bit little-endian sine at half scale.
tone() {
  python3 - "$@" <<'PY'
import math, struct, sys
frequency, seconds, rate, channels = float(sys.argv[1]), float(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
frames = int(seconds * rate)
out = bytearray()
for i in range(frames):
    value = int(16000 * math.sin(2 * math.pi * frequency * i / rate))
    out += struct.pack('<h', value) * channels
sys.stdout.buffer.write(bytes(out))
PY
}

encode() {  # OUTPUT RATE CHANNELS (raw samples on standard input)
  oggenc --quiet --raw --raw-bits=16 --raw-endianness=0 --raw-rate="$2" --raw-chan="$3" -s 1 -q 2 -o "$1" -
}

tone 441 0.5 22050 1 | encode tone-441hz-mono.ogg 22050 1
tone 441 0.25 44100 2 | encode tone-441hz-stereo.ogg 44100 2
printf 'this is not an ogg vorbis stream\n' > not-vorbis.ogg
