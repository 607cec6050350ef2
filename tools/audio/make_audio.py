#!/usr/bin/env python3
"""Renders the game's sounds and music and the audio test fixture (needs oggenc from vorbis-tools).

Everything is synthesised here (no recorded sounds); fixed seeds make every run write the same bytes.

Run from anywhere: python3 tools/audio/make_audio.py
"""
import math
import random
import struct
import subprocess
import sys
import wave
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))
from jsonfile import write_json  # noqa: E402

RATE = 22050
EFFECT_PEAK = 0.5   # -6 dBFS: an effect over the music and the music together stay under full scale
MUSIC_PEAK = 0.45   # the music sits under the effects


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
    return [s * MUSIC_PEAK / peak for s in out], rate


def tick(rate=22050):
    n = int(0.04 * rate)
    return [0.6 * math.exp(-i / (0.006 * rate)) * math.sin(2 * math.pi * 1800 * i / rate) for i in range(n)], rate




class Track:
    """A mono float buffer with a few additive voices; everything is deterministic."""

    def __init__(self, seconds, rate=RATE):
        self.rate = rate
        self.out = [0.0] * int(seconds * rate)

    def tone(self, start, dur, freq, amp, shape="sine", attack=0.005, decay=None, glide=0.0, vibrato=0.0):
        # decay: time constant of the exponential fall (defaults to a third of the note)
        rate, out = self.rate, self.out
        n0, n = int(start * rate), int(dur * rate)
        tau = decay if decay is not None else dur / 3
        ph = 0.0
        for i in range(n):
            k = n0 + i
            if k >= len(out):
                break
            t = i / rate
            f = freq * (1 + glide * t / dur) * (1 + vibrato * math.sin(2 * math.pi * 5.5 * t))
            ph += f / rate
            p = ph - math.floor(ph)
            if shape == "sine":
                v = math.sin(2 * math.pi * p)
            elif shape == "tri":
                v = 4 * abs(p - 0.5) - 1
            elif shape == "square":
                v = 0.6 if p < 0.5 else -0.6
            elif shape == "saw":
                v = (2 * p - 1) * 0.7
            else:  # "bell": two inharmonic partials
                v = math.sin(2 * math.pi * p) + 0.35 * math.sin(2 * math.pi * p * 2.76)
            env = min(1.0, t / attack) * math.exp(-t / tau)
            # a short release so no note ends on a click
            rel = min(1.0, (n - i) / (0.004 * rate))
            out[k] += amp * env * rel * v

    def noise(self, start, dur, amp, seed, decay=None, smooth=0.0, attack=0.002):
        # smooth in [0, 1): a one-pole low-pass; higher is darker
        rng = random.Random(seed)
        rate, out = self.rate, self.out
        n0, n = int(start * rate), int(dur * rate)
        tau = decay if decay is not None else dur / 3
        y = 0.0
        for i in range(n):
            k = n0 + i
            if k >= len(out):
                break
            t = i / rate
            y = smooth * y + (1 - smooth) * (rng.random() * 2 - 1)
            env = min(1.0, t / attack) * math.exp(-t / tau) * min(1.0, (n - i) / (0.004 * rate))
            out[k] += amp * env * y

    def normalized(self, peak):
        top = max(abs(s) for s in self.out) or 1.0
        return [s * peak / top for s in self.out]


# --- effects -------------------------------------------------------------------------------

def fx_draw():
    # pencil on paper: a soft, short scratch
    t = Track(0.14)
    t.noise(0, 0.14, 0.6, 101, decay=0.08, smooth=0.55, attack=0.02)
    t.noise(0, 0.14, 0.25, 102, decay=0.05, smooth=0.0, attack=0.03)
    return t


def fx_lift():
    t = Track(0.1)
    t.tone(0, 0.1, 700, 0.6, "sine", decay=0.03, glide=0.6)
    return t


def fx_start():
    t = Track(0.5)
    t.tone(0, 0.5, 110, 0.5, "saw", attack=0.03, decay=0.3, glide=1.2)
    t.tone(0, 0.5, 220, 0.3, "tri", attack=0.03, decay=0.3, glide=1.2)
    t.noise(0, 0.5, 0.15, 111, decay=0.2, smooth=0.8, attack=0.05)
    return t


def fx_star():
    t = Track(0.6)
    for i, m in enumerate((84, 88, 91)):
        t.tone(i * 0.07, 0.45, note_freq(m), 0.4, "bell", decay=0.15)
    return t


def fx_coin():
    t = Track(0.3)
    t.tone(0, 0.07, note_freq(83), 0.45, "square", decay=0.2)
    t.tone(0.07, 0.23, note_freq(88), 0.45, "square", decay=0.08)
    return t


def fx_bomb():
    t = Track(0.9)
    t.noise(0, 0.9, 0.9, 121, decay=0.25, smooth=0.9)
    t.tone(0, 0.6, 70, 0.7, "sine", decay=0.15, glide=-0.5)
    return t


def fx_saw():
    t = Track(0.5)
    t.tone(0, 0.5, 180, 0.45, "saw", attack=0.02, decay=0.4, vibrato=0.08)
    t.tone(0, 0.5, 361, 0.25, "saw", attack=0.02, decay=0.4, vibrato=0.08)
    t.noise(0, 0.5, 0.2, 131, decay=0.3, smooth=0.3)
    return t


def fx_fall():
    t = Track(0.7)
    t.tone(0, 0.7, 660, 0.5, "tri", attack=0.01, decay=0.5, glide=-0.75, vibrato=0.02)
    return t


def fx_finish():
    t = Track(1.4)
    for i, m in enumerate((72, 76, 79)):
        t.tone(i * 0.12, 0.3, note_freq(m), 0.35, "tri", decay=0.12)
        t.tone(i * 0.12, 0.3, note_freq(m + 12), 0.12, "bell", decay=0.1)
    for m in (72, 76, 79, 84):
        t.tone(0.36, 1.0, note_freq(m), 0.22, "tri", attack=0.01, decay=0.35)
    t.tone(0.36, 1.0, note_freq(96), 0.08, "bell", decay=0.25)
    return t


def fx_button():
    t = Track(0.06)
    t.tone(0, 0.06, 1200, 0.5, "sine", decay=0.012)
    t.noise(0, 0.02, 0.2, 141, decay=0.004)
    return t


def fx_rocket_alarm():
    t = Track(0.8)
    for i in range(4):
        t.tone(i * 0.2, 0.18, 880 if i % 2 == 0 else 660, 0.35, "square", attack=0.005, decay=1.0)
    return t


def fx_explosion():
    t = Track(1.4)
    t.noise(0, 1.4, 0.9, 151, decay=0.4, smooth=0.93)
    t.noise(0, 0.3, 0.4, 152, decay=0.06, smooth=0.4)
    t.tone(0, 1.0, 55, 0.8, "sine", decay=0.3, glide=-0.4)
    return t


def fx_gate():
    t = Track(0.5)
    t.noise(0, 0.05, 0.7, 161, decay=0.015, smooth=0.6)
    t.tone(0, 0.12, 140, 0.6, "tri", decay=0.04)
    t.noise(0.05, 0.45, 0.25, 162, decay=0.25, smooth=0.85, attack=0.05)
    return t


def fx_revive():
    t = Track(0.9)
    for i, m in enumerate((67, 71, 74, 79, 83)):
        t.tone(i * 0.08, 0.5, note_freq(m), 0.3, "bell", decay=0.18)
    t.tone(0, 0.9, 392, 0.15, "sine", attack=0.2, decay=0.5, glide=1.0)
    return t


def fx_spin():
    # a prize wheel: ticks that slow down
    t = Track(1.2)
    at, gap, i = 0.0, 0.04, 0
    while at < 1.1:
        t.noise(at, 0.02, 0.6, 171 + i, decay=0.004, smooth=0.2)
        t.tone(at, 0.025, 2200, 0.3, "sine", decay=0.006)
        at += gap
        gap *= 1.12
        i += 1
    return t


def fx_card():
    t = Track(0.16)
    t.noise(0, 0.16, 0.7, 181, decay=0.05, smooth=0.35, attack=0.015)
    t.tone(0, 0.08, 500, 0.15, "sine", decay=0.03, glide=0.8)
    return t


def fx_popup():
    t = Track(0.18)
    t.tone(0, 0.18, 520, 0.55, "sine", attack=0.004, decay=0.06, glide=1.0)
    t.tone(0.03, 0.15, 1040, 0.15, "sine", decay=0.05, glide=0.5)
    return t


EFFECTS = ["draw", "lift", "start", "star", "coin", "bomb", "saw", "fall", "finish", "button",
           "rocket_alarm", "explosion", "gate", "revive", "spin", "card", "popup"]


# --- music ---------------------------------------------------------------------------------

def song(bpm, chords, bars, seed, lead_shape, bass_shape, drums, arp, lead_octave, swing=0.0, pad=False):
    """bars of 4 beats over a chord cycle; every note dies out inside its bar, so the track loops."""
    beat = 60 / bpm
    t = Track(bars * 4 * beat)
    rng = random.Random(seed)
    for bar in range(bars):
        chord = chords[bar % len(chords)]
        t0 = bar * 4 * beat
        t.tone(t0, 2 * beat * 0.95, note_freq(chord[0] - 24), 0.30, bass_shape, attack=0.01, decay=beat)
        t.tone(t0 + 2 * beat, 2 * beat * 0.95, note_freq(chord[0] - 24 + (7 if bar % 2 else 0)), 0.26,
               bass_shape, attack=0.01, decay=beat)
        if pad:
            for m in chord:
                t.tone(t0, 4 * beat * 0.97, note_freq(m), 0.07, "sine", attack=0.6, decay=4 * beat, vibrato=0.003)
        for step, idx in enumerate(arp):
            if idx is None:
                continue
            at = t0 + step * beat / 2 + (swing * beat / 2 if step % 2 else 0)
            t.tone(at, beat / 2 * 0.9, note_freq(chord[idx % 3] + 12 * (idx // 3) + 12), 0.11, "tri", decay=beat / 4)
        # the lead: chord tones and passing notes, phrases of two bars, the last bar of four rests
        if bar % 4 != 3:
            scale = sorted({(m - chord[0]) % 12 for m in chord} | {2, 9})
            at = 0.0
            while at < 4:
                dur = rng.choice((0.5, 0.5, 1.0, 1.0, 1.5)) if at + 1 < 4 else 4 - at
                if rng.random() < 0.8:
                    m = chord[0] + rng.choice(scale) + 12 * lead_octave
                    t.tone(t0 + at * beat, min(dur, 4 - at) * beat * 0.92, note_freq(m), 0.14, lead_shape,
                           attack=0.01, decay=dur * beat * 0.6, vibrato=0.004)
                at += dur
        for b in range(8):
            at = t0 + b * beat / 2
            kind = drums[b % len(drums)]
            if kind == "k":
                t.tone(at, 0.18, 90, 0.45, "sine", decay=0.05, glide=-0.5)
            elif kind == "s":
                t.noise(at, 0.15, 0.22, seed * 100 + bar * 8 + b, decay=0.04, smooth=0.3)
            elif kind == "h":
                t.noise(at, 0.04, 0.07, seed * 100 + bar * 8 + b, decay=0.008)
    return t


def music_tracks():
    # (file, title, generator)
    return [
        ("meadow", "Meadow Morning", lambda: song(
            112, [(60, 64, 67), (65, 69, 72), (67, 71, 74), (60, 64, 67)], 16, 11, "tri", "sine",
            "khshkhsh", [0, 1, 2, 1, 0, 1, 2, 1], 1)),
        ("night_ink", "Night Ink", lambda: song(
            78, [(57, 60, 64), (53, 57, 60), (50, 53, 57), (52, 56, 59)], 10, 23, "sine", "sine",
            "k...s...", [0, None, 2, None, 1, None, 2, None], 1, pad=True)),
        ("paper_chase", "Paper Chase", lambda: song(
            140, [(62, 66, 69), (59, 62, 66), (67, 71, 74), (69, 73, 76)], 20, 37, "square", "tri",
            "khskkhsh", [0, 1, 2, 3, 2, 1, 0, 2], 1)),
        ("drift", "Slow Drift", lambda: song(
            68, [(65, 69, 72), (62, 65, 69), (58, 62, 65), (60, 64, 67)], 9, 41, "bell", "sine",
            "........", [0, None, None, 2, None, 1, None, None], 1, pad=True)),
        ("workshop", "Workshop Swing", lambda: song(
            120, [(55, 59, 62), (52, 55, 59), (60, 64, 67), (62, 66, 69)], 16, 53, "tri", "tri",
            "k.s.k.sh", [0, 2, 1, 2, 0, 2, 1, 3], 1, swing=0.33)),
    ]


def theme_loops():
    """One short loop per ground theme (tools/levels/themes.py, in that order) for the level screen:
    four bars, so each stays small in the browser build. (theme, generator)"""
    return [
        ("slate", lambda: song(104, [(60, 64, 67), (57, 60, 64), (53, 57, 60), (55, 59, 62)], 4, 61, "tri", "sine",
                               "khshkhsh", [0, 1, 2, 1, 0, 2, 1, 2], 1)),
        ("meadow", lambda: song(116, [(65, 69, 72), (60, 64, 67), (62, 65, 69), (60, 64, 67)], 4, 62, "tri",
                                "sine", "k.hsk.hs", [0, 2, 1, 2, 0, 2, 1, 3], 1, swing=0.2)),
        ("desert", lambda: song(96, [(62, 65, 69), (60, 64, 67), (58, 62, 65), (57, 61, 64)], 4, 63, "saw", "tri",
                                "k..sk.s.", [0, None, 1, 2, None, 1, 0, None], 0)),
        ("glacier", lambda: song(84, [(64, 67, 71), (60, 64, 67), (62, 66, 69), (59, 62, 66)], 4, 64, "bell",
                                 "sine", "k...h...", [0, None, 2, None, 1, None, 3, None], 1, pad=True)),
        ("forest", lambda: song(100, [(55, 59, 62), (52, 55, 59), (48, 52, 55), (50, 54, 57)], 4, 65, "sine",
                                "tri", "k.h.s.h.", [0, 1, 2, None, 0, 1, 2, None], 1, pad=True)),
        ("dusk", lambda: song(88, [(57, 60, 64), (53, 57, 60), (55, 59, 62), (52, 56, 59)], 4, 66, "tri", "sine",
                              "k...s..h", [0, None, 1, None, 2, None, 1, None], 1, pad=True)),
        ("quarry", lambda: song(126, [(52, 55, 59), (48, 52, 55), (50, 53, 57), (47, 50, 54)], 4, 67, "square",
                                "tri", "khskkhsh", [0, 2, 1, 2, 0, 2, 1, 2], 1)),
        ("lagoon", lambda: song(108, [(62, 66, 69), (59, 62, 66), (55, 59, 62), (57, 61, 64)], 4, 68, "bell",
                                "sine", "k.h.k.s.", [0, 1, 2, 3, 2, 1, None, 1], 1, swing=0.25)),
    ]


def main():
    samples, rate = theme()
    wav = ROOT / "content/music/theme.wav"
    write_wav(wav, samples, rate)
    encode_ogg(wav, ROOT / "content/music/theme.ogg", 0, 0x09BCEEE0)

    samples, rate = tick()
    write_wav(ROOT / "content/sounds/tick.wav", samples, rate)

    peaks = []
    for name in EFFECTS:
        samples = globals()["fx_" + name]().normalized(EFFECT_PEAK)
        write_wav(ROOT / f"content/sounds/{name}.wav", samples, RATE)
        peaks.append((name, max(abs(s) for s in samples)))

    listing = []
    for name, title, make in music_tracks():
        track = make()
        samples = track.normalized(MUSIC_PEAK)
        wav = ROOT / f"content/music/{name}.wav"
        write_wav(wav, samples, RATE)
        # oggenc's stream serial is otherwise random; one per file, from its name
        encode_ogg(wav, ROOT / f"content/music/{name}.ogg", 0, zlib.crc32(name.encode()) & 0x7FFFFFFF)
        listing.append({"title": title, "file": f"music/{name}.ogg"})
        peaks.append((name, max(abs(s) for s in samples)))
    write_json(ROOT / "content/music/tracks.json", listing)
    for name, make in theme_loops():
        samples = make().normalized(MUSIC_PEAK)
        wav = ROOT / f"content/music/level_{name}.wav"
        write_wav(wav, samples, RATE)
        encode_ogg(wav, ROOT / f"content/music/level_{name}.ogg", 0, zlib.crc32(("level_" + name).encode()) & 0x7FFFFFFF)
        peaks.append(("level_" + name, max(abs(s) for s in samples)))
    for name, peak in peaks:
        print(f"{name:14s} peak {20 * math.log10(peak):6.1f} dBFS")

    # Test fixture: a quarter second of 440 Hz, mono, 22050 Hz.
    rate = 22050
    tone = [0.5 * math.sin(2 * math.pi * 440 * i / rate) for i in range(rate // 4)]
    wav = ROOT / "tests/runtime/audio/fixtures/sounds/tone440.wav"
    write_wav(wav, tone, rate)
    encode_ogg(wav, wav.with_suffix(".ogg"), 2, 0x062D267B)


if __name__ == "__main__":
    main()
