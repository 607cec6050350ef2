#!/usr/bin/env python3
"""Renders the game's generated sounds and the audio test fixture (needs oggenc from vorbis-tools).

Run from anywhere: python3 tools/audio/make_audio.py
"""
import math
import random
import struct
import subprocess
import wave
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]


def write_wav(path, samples, rate, channels=1):
    path.parent.mkdir(parents=True, exist_ok=True)
    with wave.open(str(path), "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767)))) for s in samples))


def encode_ogg(wav, ogg, quality, serial):
    # oggenc picks a random stream serial unless given one; a fixed one makes the output reproducible.
    subprocess.run(["oggenc", "-Q", "-q", str(quality), "-s", str(serial), "-o", str(ogg), str(wav)],
                   check=True)
    wav.unlink()


def note_freq(midi):
    return 440.0 * 2 ** ((midi - 69) / 12)


def theme(rate=22050):
    # Four bars at 120 bpm (8 s) that loop seamlessly: every note dies out inside its bar.
    bpm, beats = 120, 16
    beat = 60 / bpm
    total = int(beats * beat * rate)
    out = [0.0] * total
    chords = [(60, 64, 67), (57, 60, 64), (53, 57, 60), (55, 59, 62)]  # C, Am, F, G
    pattern = [0, 1, 2, 1, 0, 2, 1, 2]

    def add(start, dur, freq, amp, shape):
        n0, n = int(start * rate), int(dur * rate)
        for i in range(n):
            t = i / rate
            env = min(1.0, t / 0.01) * math.exp(-t * 5.0 / dur)
            ph = freq * t
            v = math.sin(2 * math.pi * ph) if shape == "sine" else 2 * abs(2 * (ph - math.floor(ph + 0.5))) - 1
            if n0 + i < total:
                out[n0 + i] += amp * env * v

    for bar, chord in enumerate(chords):
        t0 = bar * 4 * beat
        add(t0, 4 * beat * 0.95, note_freq(chord[0] - 24), 0.30, "sine")
        for step, idx in enumerate(pattern):
            add(t0 + step * beat / 2, beat / 2 * 0.9, note_freq(chord[idx] + 12), 0.16, "tri")
        add(t0, 2 * beat * 0.9, note_freq(chord[2]), 0.08, "sine")
    rng = random.Random(7)
    for b in range(beats * 2):
        n0 = int(b * beat / 2 * rate)
        for i in range(int(0.03 * rate)):
            if n0 + i < total:
                out[n0 + i] += 0.05 * math.exp(-i / (0.006 * rate)) * (rng.random() * 2 - 1)
    peak = max(abs(s) for s in out)
    return [s * 0.8 / peak for s in out], rate


def tick(rate=22050):
    n = int(0.04 * rate)
    return [0.6 * math.exp(-i / (0.006 * rate)) * math.sin(2 * math.pi * 1800 * i / rate) for i in range(n)], rate


def main():
    samples, rate = theme()
    wav = ROOT / "content/music/theme.wav"
    write_wav(wav, samples, rate)
    encode_ogg(wav, ROOT / "content/music/theme.ogg", 0, 0x09BCEEE0)

    samples, rate = tick()
    write_wav(ROOT / "content/sounds/tick.wav", samples, rate)

    # Test fixture: a quarter second of 440 Hz, mono, 22050 Hz.
    rate = 22050
    tone = [0.5 * math.sin(2 * math.pi * 440 * i / rate) for i in range(rate // 4)]
    wav = ROOT / "tests/runtime/audio/fixtures/sounds/tone440.wav"
    write_wav(wav, tone, rate)
    encode_ogg(wav, wav.with_suffix(".ogg"), 2, 0x062D267B)


if __name__ == "__main__":
    main()
