#!/usr/bin/env python3
"""Writes the capture sound: a short soft two-tone chime as a 16-bit mono PCM .wav file.

The sound is computed here so that no recording lives in the repository. 22050 samples per
second, about 120 ms: a 1320 Hz tone gliding into 1760 Hz under a quick attack and an
exponential decay.
"""
import math
import struct
import sys

RATE = 22050
DURATION = 0.12
VOLUME = 0.35


def samples():
    count = int(RATE * DURATION)
    phase = 0.0
    for n in range(count):
        t = n / RATE
        frequency = 1320.0 if t < DURATION / 3 else 1760.0
        phase += 2 * math.pi * frequency / RATE
        attack = min(1.0, t / 0.004)
        decay = math.exp(-t / 0.035)
        value = VOLUME * attack * decay * math.sin(phase)
        yield max(-32767, min(32767, int(value * 32767)))


def wav_bytes():
    data = b"".join(struct.pack("<h", s) for s in samples())
    header = struct.pack("<4sI4s", b"RIFF", 36 + len(data), b"WAVE")
    fmt = struct.pack("<4sIHHIIHH", b"fmt ", 16, 1, 1, RATE, RATE * 2, 2, 16)
    return header + fmt + struct.pack("<4sI", b"data", len(data)) + data


def main():
    with open(sys.argv[1], "wb") as out:
        out.write(wav_bytes())


if __name__ == "__main__":
    main()
