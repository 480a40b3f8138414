#!/usr/bin/env python3
"""Makes the simulator's demo recording from record a103l (../ecg):

  nf       the R-R intervals of the ECG's beats, in ms, one a line
  klv.ppg  the pulse wave as 32-bit little-endian floats, 124 values a second
           (the simulator plays every second value: 62 samples a second),
           scaled to 50..950 of the display range 0..1000

Only the first 256 s are taken (the record's last minute is noisy), cut at
whole beats so that both files loop together. The pulse wave is shifted by the
lag at which it rises steepest after the R waves, so that each beat falls on
the rise of a pulse.

    python3 data/demo/make_demo.py        (numpy and scipy)
"""
import os
import numpy as np
import scipy.signal as ss

HERE = os.path.dirname(os.path.abspath(__file__))
FS = 250.0          # record's sample rate
OUT_RATE = 124.0    # values a second in klv.ppg
LAST_S = 256.0


def read_a103l():
    data = np.fromfile(os.path.join(HERE, "..", "ecg", "a103l.mat"), dtype="<i2", offset=24)
    return data[: len(data) // 3 * 3].reshape(-1, 3).astype(float)


def r_peaks(ecg):
    b, a = ss.butter(2, [5 / (FS / 2), 20 / (FS / 2)], "band")
    f = ss.filtfilt(b, a, ecg)
    if -np.percentile(f, 0.1) > np.percentile(f, 99.9):
        f = -f
    peaks, _ = ss.find_peaks(f, distance=int(0.3 * FS), height=0.35 * np.percentile(f, 98))
    return peaks


def main():
    sig = read_a103l()
    ecg, ppg = sig[:, 0], sig[:, 2]
    peaks = r_peaks(ecg)
    peaks = peaks[peaks < LAST_S * FS]
    rr_ms = np.diff(peaks) / FS * 1000.0
    local = ss.medfilt(rr_ms, 11)
    if np.any(np.abs(rr_ms - local) > 0.2 * local):
        raise SystemExit("irregular intervals in the stretch taken")

    # The lag after the R wave at which the pulse wave rises steepest, on
    # average over the beats, within the shortest interval.
    slope = np.gradient(ss.filtfilt(*ss.butter(2, 8 / (FS / 2)), ppg))
    span = int(0.8 * rr_ms.min() / 1000 * FS)
    mean_slope = np.mean([slope[p: p + span] for p in peaks[:-1]], axis=0)
    delay = float(np.argmax(mean_slope)) / FS

    start = peaks[0] / FS + delay
    length = (peaks[-1] - peaks[0]) / FS
    n = int(round(length * OUT_RATE))
    t = start + np.arange(n) / OUT_RATE
    wave = np.interp(t, np.arange(len(ppg)) / FS, ppg)
    lo, hi = np.percentile(wave, [0.1, 99.9])
    wave = np.clip(50.0 + 900.0 * (wave - lo) / (hi - lo), 0.0, 1000.0)

    with open(os.path.join(HERE, "nf"), "w") as f:
        for v in rr_ms:
            f.write("%d\n" % round(v))
    wave.astype("<f4").tofile(os.path.join(HERE, "klv.ppg"))
    print("%d intervals, %.1f s, mean %.0f ms; pulse delay %.0f ms; %d values"
          % (len(rr_ms), rr_ms.sum() / 1000, rr_ms.mean(), delay * 1000, n))


if __name__ == "__main__":
    main()
