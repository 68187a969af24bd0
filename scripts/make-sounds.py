#!/usr/bin/env python3
"""Writes the default sounds and music of the game (all made here, from oscillators and seeded
noise): content/Data/Sounds/*.wav and content/Data/Music/*.qvu.

Usage: scripts/make-sounds.py [content folder]   (default: content)

Sounds are 22050 Hz mono 16-bit wave files. Music is a wave file (11025 Hz mono 16-bit) stored
with the engine's music layer: each byte XORed with key[position mod 512], the key being the low
bytes of (draw - 128) for 512 draws of the engine's seeded generator (mt19937 seeded with 7177,
draws in [0, 2147483647], i.e. each 32-bit output shifted right once). The output is the same on
every run."""

import math
import os
import random
import struct
import sys

KEY_SEED = 7177
KEY_SIZE = 512


class MT19937:
    """The 32-bit Mersenne twister, seeded as by a single 32-bit value."""

    def __init__(self, seed):
        self.state = [0] * 624
        self.state[0] = seed & 0xFFFFFFFF
        for i in range(1, 624):
            prev = self.state[i - 1]
            self.state[i] = (1812433253 * (prev ^ (prev >> 30)) + i) & 0xFFFFFFFF
        self.index = 624

    def next(self):
        if self.index >= 624:
            for i in range(624):
                y = (self.state[i] & 0x80000000) | (self.state[(i + 1) % 624] & 0x7FFFFFFF)
                self.state[i] = self.state[(i + 397) % 624] ^ (y >> 1) ^ (0x9908B0DF if y & 1 else 0)
            self.index = 0
        y = self.state[self.index]
        self.index += 1
        y ^= y >> 11
        y ^= (y << 7) & 0x9D2C5680
        y ^= (y << 15) & 0xEFC60000
        y ^= y >> 18
        return y & 0xFFFFFFFF


def music_key():
    twister = MT19937(KEY_SEED)
    return bytes(((twister.next() >> 1) - 128) & 0xFF for _ in range(KEY_SIZE))


def wave_bytes(samples, rate):
    data = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * 32767))))) for s in samples)
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate * 2, 2, 16)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def envelope(t, length, attack=0.005, release=0.05):
    if t < attack:
        return t / attack
    if t > length - release:
        return max(0.0, (length - t) / release)
    return 1.0


def blaster_shot(rate):
    # A falling square-ish zap.
    length, phase, out = 0.22, 0.0, []
    for i in range(int(length * rate)):
        t = i / rate
        phase += (1400.0 * math.exp(-t * 12.0) + 180.0) / rate
        square = 1.0 if (phase % 1.0) < 0.5 else -1.0
        out.append(0.35 * square * envelope(t, length) * math.exp(-t * 6.0))
    return out


def blaster_impact(rate, noise):
    # A thud under a burst of noise that dies away.
    length, out, held = 0.35, [], 0.0
    for i in range(int(length * rate)):
        t = i / rate
        if i % 3 == 0:
            held = noise.uniform(-1.0, 1.0)
        thud = math.sin(2 * math.pi * 70.0 * t) * math.exp(-t * 10.0)
        out.append((0.45 * held * math.exp(-t * 14.0) + 0.5 * thud) * envelope(t, length, 0.002, 0.08))
    return out


def laser_shoot(rate):
    # A bright sine sweeping up, then fading.
    length, phase, out = 0.18, 0.0, []
    for i in range(int(length * rate)):
        t = i / rate
        phase += (900.0 + 3000.0 * t) / rate
        out.append(0.35 * math.sin(2 * math.pi * phase) * envelope(t, length, 0.003, 0.06) * math.exp(-t * 8.0))
    return out


def laser_no_energy(rate):
    # Two short low blips.
    length, out = 0.3, []
    for i in range(int(length * rate)):
        t = i / rate
        on = t < 0.1 or 0.15 <= t < 0.25
        out.append(0.3 * math.sin(2 * math.pi * 220.0 * t) if on else 0.0)
    return out


def shuttle_engine(rate):
    # A one-second loop of a low hum with a slow beat: every partial completes whole cycles in
    # the loop, so it repeats without a click.
    length, out = 1.0, []
    for i in range(int(length * rate)):
        t = i / rate
        hum = (0.5 * math.sin(2 * math.pi * 55.0 * t) + 0.3 * math.sin(2 * math.pi * 110.0 * t) +
               0.15 * math.sin(2 * math.pi * 167.0 * t))
        out.append(0.6 * hum * (0.8 + 0.2 * math.sin(2 * math.pi * 4.0 * t)))
    return out


def grapple_loop(rate):
    # A half-second loop of a taut line's whine: a high partial and its fifth, both completing
    # whole cycles in the loop so it repeats without a click, with a fast tremolo.
    length, out = 0.5, []
    for i in range(int(length * rate)):
        t = i / rate
        whine = 0.4 * math.sin(2 * math.pi * 440.0 * t) + 0.2 * math.sin(2 * math.pi * 660.0 * t)
        out.append(0.5 * whine * (0.75 + 0.25 * math.sin(2 * math.pi * 12.0 * t)))
    return out


def elevator_loop(rate):
    # A one-second loop of the gravity beam's hum: a low tone and its fifth under a slow swell,
    # each completing whole cycles in the loop so it repeats without a click.
    length, out = 1.0, []
    for i in range(int(length * rate)):
        t = i / rate
        hum = 0.5 * math.sin(2 * math.pi * 110.0 * t) + 0.25 * math.sin(2 * math.pi * 165.0 * t)
        out.append(0.45 * hum * (0.8 + 0.2 * math.sin(2 * math.pi * 3.0 * t)))
    return out


def door_slide(rate, noise, rising):
    # A door leaf sliding: a band of seeded noise swept up (opening) or down (closing) over a
    # low motor tone, ending in a soft knock as it stops.
    length, out, smooth = 0.35, [], 0.0
    for i in range(int(length * rate)):
        t = i / rate
        sweep = t / length if rising else 1.0 - t / length
        cutoff = 0.05 + 0.25 * sweep
        smooth += cutoff * (noise.uniform(-1.0, 1.0) - smooth)
        motor = 0.25 * math.sin(2 * math.pi * (90.0 + 60.0 * sweep) * t)
        knock = 0.5 * math.sin(2 * math.pi * 70.0 * t) * math.exp(-(length - t) * 40.0) if t > length - 0.06 else 0.0
        out.append((0.5 * smooth + motor + knock) * envelope(t, length, 0.02, 0.03))
    return out


def fire_loop(rate, noise):
    # A one-second loop of burning: a low rumble of smoothed seeded noise with short crackles
    # scattered over it. The rumble fades in and out over the first and last 50 ms, so the loop
    # repeats without a click.
    length, out, smooth, crackle = 1.0, [], 0.0, 0.0
    for i in range(int(length * rate)):
        t = i / rate
        smooth += 0.04 * (noise.uniform(-1.0, 1.0) - smooth)
        if noise.random() < 0.0008:
            crackle = noise.uniform(0.3, 0.6)
        crackle *= 0.992
        value = 2.5 * smooth + crackle * noise.uniform(-1.0, 1.0)
        fade = min(1.0, t / 0.05, (length - t) / 0.05)
        out.append(0.6 * value * fade)
    return out


def start_theme(rate):
    # Slow arpeggios over held chords, A minor - F - C - G, twice.
    chords = [(57, 60, 64), (53, 57, 60), (48, 52, 55), (55, 59, 62)] * 2
    bar, out = 1.6, []
    for index, chord in enumerate(chords):
        for i in range(int(bar * rate)):
            t = i / rate
            value = 0.0
            for note in chord:
                f = 440.0 * 2.0 ** ((note - 69) / 12.0)
                value += 0.12 * math.sin(2 * math.pi * f * t)
            step = int(t / (bar / 4))
            f = 440.0 * 2.0 ** ((chord[step % 3] + 12 - 69) / 12.0)
            local = t - step * bar / 4
            value += 0.18 * math.sin(2 * math.pi * f * t) * math.exp(-local * 5.0)
            fade = envelope(t, bar, 0.08, 0.08) if index in (0, len(chords) - 1) else 1.0
            out.append(value * fade)
    return out


def main():
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "content")
    sounds = os.path.join(content, "Data", "Sounds")
    music = os.path.join(content, "Data", "Music")
    os.makedirs(sounds, exist_ok=True)
    os.makedirs(music, exist_ok=True)
    noise = random.Random(4711)
    for name, samples in (("BlasterShot", blaster_shot(22050)), ("BlasterImpact", blaster_impact(22050, noise)),
                          ("LaserShoot", laser_shoot(22050)),
                          ("LaserNoEnergy", laser_no_energy(22050)), ("ShuttleEngine", shuttle_engine(22050)),
                          ("GrappleLoop", grapple_loop(22050)), ("ElevatorLoop", elevator_loop(22050)),
                          ("DoorOpen", door_slide(22050, random.Random(4712), True)),
                          ("DoorClose", door_slide(22050, random.Random(4713), False)),
                          ("Fire", fire_loop(22050, random.Random(4714)))):
        with open(os.path.join(sounds, name + ".wav"), "wb") as file:
            file.write(wave_bytes(samples, 22050))
    key = music_key()
    plain = wave_bytes(start_theme(11025), 11025)
    with open(os.path.join(music, "StartTheme.qvu"), "wb") as file:
        file.write(bytes(b ^ key[i % KEY_SIZE] for i, b in enumerate(plain)))


if __name__ == "__main__":
    main()
