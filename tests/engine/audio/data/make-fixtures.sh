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

# The mono tone with an identification header that asks for 4294967295 samples a second, its
# page checksum made right again so that the decoder reads the hostile value.
python3 - <<'PY'
import struct

def ogg_crc(page):
    crc = 0
    for byte in page:
        crc ^= byte << 24
        for _ in range(8):
            crc = ((crc << 1) ^ 0x04C11DB7) & 0xFFFFFFFF if crc & 0x80000000 else (crc << 1) & 0xFFFFFFFF
    return crc

data = bytearray(open('tone-441hz-mono.ogg', 'rb').read())
first_page = 27 + data[26] + sum(data[27:27 + data[26]])
packet = 27 + data[26]
struct.pack_into('<I', data, packet + 12, 0xFFFFFFFF)
struct.pack_into('<I', data, 22, 0)
struct.pack_into('<I', data, 22, ogg_crc(bytes(data[:first_page])))
open('damaged-huge-rate.ogg', 'wb').write(bytes(data))
PY
