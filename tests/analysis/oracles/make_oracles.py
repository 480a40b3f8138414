#!/usr/bin/python3
"""Golden tables for the analysis tests, computed with numpy and scipy.

Run with Debian's python3 (numpy, scipy), from anywhere:
    /usr/bin/python3 tests/analysis/oracles/make_oracles.py [shared-data-folder]
Writes hrv-oracles.txt and iir-oracles.txt next to this script. Each line is
a key followed by numbers; complex values are written as re im pairs.

The computations here are independent of the C++ code: numpy.interp for the
resampler, scipy.stats.linregress, numpy.fft.rfft, scipy.signal's prototypes,
band transforms, bilinear transform and sosfilt, scipy.special for the
elliptic functions. Only the float32 steps that the program defines (beat
times, grid times, line frequencies, band edges) are reproduced in float32.
"""
import os
import sys

import numpy as np
from scipy import optimize, signal, special, stats

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
DATA = sys.argv[1] if len(sys.argv) > 1 else os.path.normpath(os.path.join(REPO, "..", "shared", "data"))
f32 = np.float32


class Table:
    def __init__(self):
        self.lines = []

    def put(self, key, values):
        values = np.atleast_1d(np.asarray(values))
        fmt = "%.9g" if values.dtype == f32 else "%.17g"  # float32 values round-trip in 9 digits
        if np.iscomplexobj(values):
            values = np.column_stack([values.real, values.imag]).ravel()
        self.lines.append(key + " " + " ".join(fmt % float(v) for v in values))

    def write(self, name, header):
        with open(os.path.join(HERE, name), "w") as out:
            out.write("# " + header + "\n# made by make_oracles.py; do not edit\n")
            out.write("\n".join(self.lines) + "\n")


def lcg_noise(n, seed=12345):
    """The same noise as the C++ tests: s = s * 1664525 + 1013904223 (mod 2^32)."""
    s = seed
    out = np.empty(n, dtype=f32)
    for i in range(n):
        s = (s * 1664525 + 1013904223) & 0xFFFFFFFF
        out[i] = f32(s >> 8) / f32(16777216.0) - f32(0.5)
    return out


# ---------------------------------------------------------------- HRV ------

def read_rr(path):
    with open(path) as f:
        return np.array([float(line) for line in f if line.strip()], dtype=f32)


def read_beats(path):
    """Sample numbers of the beat annotations of an MIT annotation file."""
    words = np.fromfile(path, dtype="<u2")
    beat_codes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 25, 30, 34, 35, 38, 41}
    t, i, beats = 0, 0, []
    while i < len(words):
        w = int(words[i]); i += 1
        code, inc = w >> 10, w & 0x3FF
        if code == 0 and inc == 0:
            break
        if code == 59:  # SKIP: 32-bit interval, high word first
            t += (int(words[i]) << 16) | int(words[i + 1]); i += 2
            continue
        if code == 63:  # AUX: inc bytes, padded to even
            i += (inc + 1) // 2
            continue
        if code in (60, 61, 62):
            continue
        t += inc
        if code in beat_codes:
            beats.append(t)
    return np.array(beats, dtype=np.int64)


def atr_intervals(path, rate=360):
    d = np.diff(read_beats(path))
    return ((d * 1000 + rate // 2) // rate).astype(f32)  # ms, rounded half up


def beat_times(rr):
    b = [f32(0.0)]
    for v in rr[1:]:
        b.append(f32(b[-1] + f32(v) * f32(0.001)))
    return np.array(b, dtype=f32)


def grid_times(last, rate):
    step, t, ts = f32(1.0) / f32(rate), f32(0.0), []
    while t <= last:
        ts.append(t)
        t = f32(t + step)
    return np.array(ts, dtype=f32)


def resample(rr, rate):
    b = beat_times(rr)
    t = grid_times(b[-1], rate)
    return np.interp(t.astype(float), b.astype(float), rr.astype(float)), int(f32(b[-1] + f32(0.5)))


BANDS = [("HF", 0.15, 0.4), ("LF", 0.04, 0.15), ("VLF", 0.0033, 0.04), ("TP", 0.0, 0.4)]


def spectrum(x, rate, length):
    n = len(x)
    i = np.arange(n, dtype=float)
    fit = stats.linregress(i, x)
    w = 0.5 * (1.0 - np.cos(2.0 * np.pi * i / (n - 1)))
    y = (x - (fit.slope * i + fit.intercept)) * w
    u = np.sum(w * w) / n
    h = n // 2
    ordinates = 2.0 / n * np.abs(np.fft.rfft(y - y.mean())) ** 2
    power = ordinates[:h] / rate / length / u
    freq = np.arange(h + 1, dtype=f32) / f32(h) * f32(rate * 0.5)
    return power, freq


def hrv_results(rr, rate=2):
    x, length = resample(rr, rate)
    power, freq = spectrum(x, rate, length)
    f = freq[:len(power)]
    bands = {name: power[(f32(lo) <= f) & (f < f32(hi))].sum() for name, lo, hi in BANDS}
    rr64 = rr.astype(float)
    mean = rr64.mean()
    r = np.zeros(13)
    r[0] = 60000.0 / mean
    r[1] = mean
    r[2] = rr64.std(ddof=1)
    r[4] = np.sqrt(np.sum(np.diff(rr64) ** 2) / (len(rr64) - 1))
    r[5], r[6], r[7], r[9] = bands["TP"], bands["VLF"], bands["LF"], bands["HF"]
    r[8] = r[7] * 100.0 / (r[5] - r[6])
    r[10] = r[9] * 100.0 / (r[5] - r[6])
    r[11] = r[7] / r[9]
    return r, power, freq, length


def hrv_tables():
    t = Table()
    rng = np.random.default_rng(20261218)

    nni = read_rr(os.path.join(DATA, "rr", "nni-short-300s.txt"))
    values, length = resample(nni, 2)
    t.put("resample.nni.values", values)  # double: interpolated
    t.put("resample.nni.duration", length)

    # LinFit: (x, y) in float32, linregress on the same values in double.
    cases = {
        "small": (np.arange(10, dtype=f32), f32(3.0) - f32(0.7) * np.arange(10, dtype=f32)
                  + rng.normal(0, 0.5, 10).astype(f32)),
        "offset": (rng.uniform(0, 100, 50).astype(f32), (10000 + rng.normal(0, 2, 50)).astype(f32)),
        "detrend": (np.arange(len(values), dtype=f32), values.astype(f32)),
        "negative": (rng.uniform(-5, 5, 200).astype(f32), rng.uniform(-5, 5, 200).astype(f32)),
    }
    for name, (x, y) in cases.items():
        fit = stats.linregress(x.astype(float), y.astype(float))
        t.put("linfit.%s.x" % name, x)
        t.put("linfit.%s.y" % name, y)
        t.put("linfit.%s.fit" % name, [fit.slope, fit.intercept, fit.rvalue, fit.stderr, fit.intercept_stderr])

    # Periodogram ordinates of float32 series centred on a float32 value.
    for n in (601, 600, 17, 1031):
        y = rng.normal(0, 40, n).astype(f32)
        c = f32(y.astype(float).mean())
        t.put("periodogram.%d.y" % n, y)
        t.put("periodogram.%d.centre" % n, c)
        t.put("periodogram.%d.ordinates" % n, 2.0 / n * np.abs(np.fft.rfft((y - c).astype(float))) ** 2)

    # Full results of two real series.
    atr = atr_intervals(os.path.join(DATA, "ecg", "100.atr"))
    t.put("atr100.intervals.count", len(atr))
    t.put("atr100.intervals.sum", atr.astype(float).sum())
    for name, rr in (("nni", nni), ("atr100", atr)):
        r, power, freq, length = hrv_results(rr)
        t.put("hrv.%s.results" % name, r)
        t.put("hrv.%s.power" % name, power)
        t.put("hrv.%s.duration" % name, length)
    t.write("hrv-oracles.txt", "resampler, LinFit, periodogram and HRV results")


# ---------------------------------------------------------------- IIR ------

RIPPLE_DB, ATTENUATION_DB = 1.0, 60.0


def elliptic_m(order):
    """Parameter m of the elliptic prototype from the degree equation
    K(m) / K(1 - m) = order K(m1) / K(1 - m1)."""
    eps2 = 10 ** (RIPPLE_DB / 10) - 1
    m1 = eps2 / (10 ** (ATTENUATION_DB / 10) - 1)
    target = order * special.ellipk(m1) / special.ellipkm1(m1)
    g = lambda lm: np.log(special.ellipk(lm) / special.ellipkm1(lm)) - np.log(target)
    return optimize.brentq(g, 1e-300, 1 - 1e-16, xtol=1e-300, rtol=1e-15)


def elliptic_transition(band, low, high, order):
    """Transition width (Hz) whose selectivity gives the prototype of ellipap(order)."""
    s = 1.0 / np.sqrt(elliptic_m(order))
    if band == 1:
        return high * (s - 1)
    if band == 3:
        return low * (1 - 1 / s)
    wl, wh = low, high  # the selectivity does not depend on the 2 pi factor
    if band == 2:
        wt = (s * (wh - wl) + np.sqrt((s * (wh - wl)) ** 2 + 4 * wl * wh)) / 2
        return wt - high
    b = (wh - wl) / s
    wt = (-b + np.sqrt(b * b + 4 * wl * wh)) / 2
    return wt - low


def design(kind, band, order, low, high, transition, rate):
    wl, wh = 2 * np.pi * float(low), 2 * np.pi * float(high)
    if kind == 4:
        z, p, k = signal.ellipap(order, RIPPLE_DB, ATTENUATION_DB)
    else:
        z, p, k = signal.buttap(order)
    w0, bw = np.sqrt(wl * wh), wh - wl
    if band == 1:
        za, pa, ka = signal.lp2lp_zpk(z, p, k, wo=wh)
        warp, ref = wh, 0.0
    elif band == 3:
        za, pa, ka = signal.lp2hp_zpk(z, p, k, wo=wl)
        warp, ref = wl, np.pi * rate
    elif band == 2:
        za, pa, ka = signal.lp2bp_zpk(z, p, k, wo=w0, bw=bw)
        warp, ref = w0, w0
    else:
        za, pa, ka = signal.lp2bs_zpk(z, p, k, wo=w0, bw=bw)
        warp, ref = w0, 0.0
    kw = warp / np.tan(warp / (2 * rate))
    zd, pd, kd = signal.bilinear_zpk(za, pa, ka, fs=kw / 2)
    zref = np.exp(1j * ref / rate)
    monic = lambda x: np.prod(x - zd) / np.prod(x - pd)
    gain = 1.0 / abs(monic(zref))
    return (z, p), (za, pa), (zd, pd), gain


def iir_tables():
    t = Table()
    cases = [("detector250", 5, 2, 2, 5.0, 40.0, 0.1, 250), ("detector256", 5, 2, 2, 5.0, 40.0, 0.1, 256)]
    edges = {1: (5.0, 30.0), 2: (5.0, 40.0), 3: (10.0, 60.0), 4: (20.0, 30.0)}
    narrow = {2: (10.0, 20.0)}
    for band in (1, 2, 3, 4):
        for order in range(1, 7):
            low, high = edges[band]
            cases.append(("butter.b%d.n%d" % (band, order), 2, band, order, low, high, 1.0, 250))
            if band in narrow:
                low, high = narrow[band]
                cases.append(("butter.narrow.b%d.n%d" % (band, order), 2, band, order, low, high, 1.0, 250))
            low, high = edges[band]
            tr = float(f32(elliptic_transition(band, low, high, order)))
            cases.append(("ellip.b%d.n%d" % (band, order), 4, band, order, low, high, tr, 250))
    noise = lcg_noise(400).astype(float)
    t.put("cases", [len(cases)])
    for name, kind, band, order, low, high, tr, rate in cases:
        proto, analog, digital, gain = design(kind, band, order, f32(low), f32(high), tr, rate)
        t.put("case.%s" % name, [kind, band, order, low, high, tr, rate])
        for stage, (z, p) in (("proto", proto), ("analog", analog), ("digital", digital)):
            t.put("%s.%s.poles" % (name, stage), np.asarray(p, dtype=complex))
            t.put("%s.%s.zeros" % (name, stage), np.asarray(z, dtype=complex))
        zd, pd = digital
        freqs = np.linspace(0.0, rate / 2.0, 21)
        x = np.exp(1j * 2 * np.pi * freqs / rate)
        h = np.array([gain * np.prod(v - zd) / np.prod(v - pd) for v in x])
        t.put("%s.response.hz" % name, freqs)
        t.put("%s.response" % name, h)
        if name.startswith("detector") or name in ("butter.b1.n3", "ellip.b1.n4", "butter.b4.n2", "butter.b3.n5"):
            sos = signal.zpk2sos(zd, pd, gain)
            t.put("%s.noise.output" % name, signal.sosfilt(sos, noise))

    # Elliptic integrals and Jacobi functions, flattened rows:
    # ellipk (m, K), ellipf (phi, m, F), ellipj (u, m, sn, cn, dn).
    t.put("ellipk", [v for m in (0.0, 0.1, 0.5, 0.9, elliptic_m(4), 0.99) for v in (m, special.ellipk(m))])
    t.put("ellipf", [v for phi, m in ((0.3, 0.2), (1.0, 0.7), (1.5, 0.95), (0.7, 1.0 - 1e-6))
                     for v in (phi, m, special.ellipkinc(phi, m))])
    t.put("ellipj", [v for u, m in ((0.2, 0.0), (0.5, 0.3), (1.2, 0.8), (2.0, 0.99), (0.4, 1e-8), (1.0, 0.5))
                     for v in (u, m) + tuple(special.ellipj(u, m)[:3])])
    t.write("iir-oracles.txt", "IIR design stages, responses, sosfilt outputs and elliptic functions")


if __name__ == "__main__":
    hrv_tables()
    iir_tables()
