#!/usr/bin/python3
"""Independent reference of the vehicle calculators, in numpy.

Usage: vehicle_reference.py engine|carburation|gg|suspension FOLDER

FOLDER holds settings.txt ("key value" lines) and one file per input series (one number a
line); the results are written beside them as out_<name>.txt, one number a line, written by
repr so that no locale is involved. Every step is worked out here from its definition: the
spike filter with numpy.polyfit, the centred moving average and the power model in float32,
the histograms' bins and their per-bin maxima (0 below two samples).
"""

import os
import sys

import numpy as np

f32 = np.float32
GRAVITY = f32(9.8065)


def read_settings(folder):
    settings = {}
    with open(os.path.join(folder, "settings.txt"), encoding="ascii") as f:
        for line in f:
            key, value = line.split()
            settings[key] = float(value)
    return settings


def read_series(folder, name, n):
    path = os.path.join(folder, name + ".txt")
    if not os.path.exists(path):
        return np.zeros(n, dtype=f32)
    with open(path, encoding="ascii") as f:
        values = [float(line) for line in f if line.strip()]
    out = np.zeros(n, dtype=f32)
    out[: min(n, len(values))] = np.array(values[:n], dtype=f32)
    return out


def write_values(folder, name, values):
    with open(os.path.join(folder, "out_" + name + ".txt"), "w", encoding="ascii") as f:
        for v in values:
            f.write(repr(float(v)) + "\n")


def normal_equations_fit(x, y, degree):
    """The fitted values of the normal equations solved by Gauss-Jordan elimination with full
    pivoting, step by step as the fit is documented (double precision, plain Python floats)."""
    b = degree + 1
    a = [[1.0] for _ in x]
    for i, xi in enumerate(x):
        for _ in range(1, b):
            a[i].append(a[i][-1] * xi)
    m = [[0.0] * b for _ in range(b)]
    v = [0.0] * b
    for j in range(b):
        for k in range(b):
            total = 0.0
            for i in range(len(x)):
                total += a[i][j] * a[i][k]
            m[j][k] = total
        total = 0.0
        for i in range(len(x)):
            total += a[i][j] * y[i]
        v[j] = total
    used = [0] * b
    for _ in range(b):
        largest, prow_index, pcol = 0.0, -1, -1
        for r in range(b):
            if used[r]:
                continue
            for c in range(b):
                if not used[c] and abs(m[r][c]) > largest:
                    largest, prow_index, pcol = abs(m[r][c]), r, c
        used[pcol] = 1
        if prow_index != pcol:
            m[prow_index], m[pcol] = m[pcol], m[prow_index]
            v[prow_index], v[pcol] = v[pcol], v[prow_index]
        prow = m[pcol]
        pivot = prow[pcol]
        prow[pcol] = 1.0
        for c in range(b):
            prow[c] /= pivot
        v[pcol] /= pivot
        for r in range(b):
            if r == pcol:
                continue
            factor = m[r][pcol]
            m[r][pcol] = 0.0
            for c in range(b):
                m[r][c] -= prow[c] * factor
            v[r] -= v[pcol] * factor
    fitted = []
    for i in range(len(x)):
        value = 0.0
        for k in range(b):
            value += a[i][k] * v[k]
        fitted.append(value)
    return np.array(fitted)


def spike_decision(fitted, y, centre, threshold):
    residual = fitted - y
    others = np.delete(np.abs(residual), centre)
    total = 0.0
    for r in others:
        total += float(r)
    limit = total / len(others) * threshold
    return abs(float(residual[centre])), limit


def spike_filter(series, window, degree, threshold):
    """A fit of every window; its centre replaced when its residual is a spike."""
    s = series.copy()
    length = len(s)
    if length < window + 1 or degree + 1 >= window:
        return s
    x = np.arange(window, dtype=np.float64)
    centre = window // 2
    for i in range(0, length - window):
        y = s[i : i + window].astype(np.float64)
        fitted = np.polyval(np.polyfit(x, y, degree), x)
        size, limit = spike_decision(fitted, y, centre, threshold)
        if abs(size - limit) <= 1e-9 * max(size, limit, 1e-300):
            # Quantised samples make exact ties common; a tie goes the way the documented
            # normal-equations arithmetic takes it, so both sides settle it alike.
            fitted = normal_equations_fit(list(x), [float(v) for v in y], degree)
            size, limit = spike_decision(fitted, y, centre, threshold)
        if size > limit:
            s[i + centre] = f32(fitted[centre])
    return s


def moving_average(series, k):
    """Centred mean of 2k + 1 inputs, summed in float32 as s(i), s(i-1), s(i+1), ..."""
    n = len(series)
    s = series.astype(f32)
    if k <= 0 or n < k + 2:
        return s.copy()
    out = s.copy()
    if n - 2 * k <= 0:
        return out
    acc = s[k : n - k].copy()
    for j in range(1, k + 1):
        acc = (acc + s[k - j : n - k - j]).astype(f32)
        acc = (acc + s[k + j : n - k + j]).astype(f32)
    out[k : n - k] = (acc / f32(2 * k + 1)).astype(f32)
    return out


def air_density(h):
    h = f32(h)
    if h <= f32(500):
        return f32(f32(1.225) - h * f32(0.0001154))
    if h <= f32(1000):
        return f32(f32(1.1673) - (h - f32(500)) * f32(0.0001112))
    if h <= f32(1500):
        return f32(f32(1.1117) - (h - f32(1000)) * f32(0.0001072))
    return f32(f32(1.0581) - (h - f32(1500)) * f32(0.000103))


def correction(pressure, humidity, temperature):
    dry = f32(f32(pressure) - f32(humidity) * f32(50))
    t = f32(temperature)
    if not (dry > 0 and t > 0):
        return f32(0)
    a = f32((float(f32(990) / dry)) ** 1.2)
    b = f32((float(t / f32(298))) ** 0.6)
    return f32(a * b)


def power_model(cfg, rpm, speed, acc, period):
    n = len(rpm)
    power = np.zeros(n, dtype=f32)
    torque = np.zeros(n, dtype=f32)
    cf = correction(cfg["pressure"], cfg["humidity"], cfg["temperature"])
    half_rho = f32(f32(0.5) * air_density(cfg["altitude"]))
    surface, cx, mass = f32(cfg["surface"]), f32(cfg["cx"]), f32(cfg["mass"])
    f0, f2 = f32(cfg["f0"]), f32(cfg["f2"])
    phase = 0
    for i in range(4, n - 4):
        a, v = acc[i], speed[i]
        if not a > 0:
            phase = 0
            continue
        phase += period
        if phase <= 400:
            continue
        aero = f32(f32(f32(f32(f32(half_rho * surface) * cx) * v) * v) * v)
        inertia = f32(f32(mass * a) * v)
        rolling = f32(f32(f32(f32(f32(f32(f2 * v) * v) + f0) * mass) * GRAVITY) * v)
        watts = f32(cf * f32(f32(aero + inertia) + rolling))
        torque[i] = f32(0) if rpm[i] == 0 else f32(watts / f32(rpm[i] * f32(0.10471976)))
        power[i] = f32(watts / f32(1000))
    return power, torque


def bins_of(x, bins, low, high):
    """Bin of each sample over [lo, hi) (-1 below, bins above, -2 not a number)."""
    lo, hi = min(low, high), max(low, high)
    out = np.full(len(x), -2, dtype=np.int64)
    for i, v in enumerate(x.astype(np.float64)):
        if np.isnan(v):
            continue
        if v < lo:
            out[i] = -1
        elif v >= hi:
            out[i] = bins
        else:
            out[i] = min(int((v - lo) * bins / (hi - lo)), bins - 1)
    return out


def counts_of(groups, bins):
    return [int(np.count_nonzero(groups == k)) for k in range(bins)]


def row_max(groups, y, bins):
    out = []
    for k in range(bins):
        members = y[groups == k]
        members = members[~np.isnan(members)]
        out.append(float(members.max()) if len(groups[groups == k]) >= 2 and len(members) else 0.0)
    return out


def engine(folder):
    cfg = read_settings(folder)
    n, period = int(cfg["n"]), int(cfg["period"])
    rpm = spike_filter(read_series(folder, "rpm", n), 7, 2, 2.0)
    if cfg["use_speed"]:
        speed = (read_series(folder, "speed", n) * f32(cfg["speed_factor"])).astype(f32)
    else:
        factor = f32(float(f32(cfg["num"])) / float(f32(cfg["den"])) * float(f32(cfg["circ"])) / 60.0)
        speed = (factor * rpm).astype(f32)
    speed = moving_average(spike_filter(speed, 9, 1, 3.0), 3)
    if cfg["use_acc"]:
        acc = (read_series(folder, "acc", n) * GRAVITY).astype(f32)
    else:
        acc = np.zeros(n, dtype=f32)
        acc[1:] = ((speed[1:] - speed[:-1]) * f32(1000) / f32(period)).astype(f32)
        acc[0] = acc[1]
    acc = moving_average(acc, 3)
    throttle = read_series(folder, "thr", n) if cfg["use_thr"] else np.zeros(n, dtype=f32)
    power, torque = power_model(cfg, rpm, speed, acc, period)
    write_values(folder, "power_model", power)
    write_values(folder, "torque_model", torque)
    power = moving_average(power, 3)
    torque = moving_average(torque, 3)
    power_factors = {0: 1.0, 1: 1.36, 2: 1.341022}
    torque_factors = {0: 1.0, 1: 0.1019716, 2: 0.737561}
    pf = power_factors.get(int(cfg["power_unit"]), 1.0)
    tf = torque_factors.get(int(cfg["torque_unit"]), 1.0)
    if pf != 1.0:
        power = (power * f32(pf)).astype(f32)
    if tf != 1.0:
        torque = (torque * f32(tf)).astype(f32)
    if cfg["use_thr"]:
        closed = ~(throttle >= f32(cfg["thr_threshold"]))
        power[closed] = 0
        torque[closed] = 0
    groups = bins_of(rpm, 60, cfg["rpm_min"], cfg["rpm_max"])
    for name, series in (("rpm", rpm), ("speed", speed), ("acc", acc), ("power", power),
                         ("torque", torque)):
        write_values(folder, name, series)
    write_values(folder, "rpm_counts", counts_of(groups, 60))
    write_values(folder, "power_rowmax", row_max(groups, power, 60))
    write_values(folder, "torque_rowmax", row_max(groups, torque, 60))


def carburation(folder):
    cfg = read_settings(folder)
    n = int(cfg["n"])
    rpm = spike_filter(read_series(folder, "rpm", n), 7, 2, 2.0)
    used = {}
    for name in ("lambda", "egt", "tps", "gear"):
        used[name] = read_series(folder, name, n) if cfg["use_" + name] else np.zeros(n, dtype=f32)
    lam = moving_average(spike_filter(used["lambda"], 9, 1, 3.0), 3)
    egt = moving_average(used["egt"], 3)
    tps = moving_average(used["tps"], 3)
    gear = moving_average(used["gear"], 3)
    by_rpm = bins_of(rpm, 30, cfg["rpm_min"], cfg["rpm_max"])
    by_lambda = bins_of(lam, 30, cfg["lambda_min"], cfg["lambda_max"])
    for name, series in (("rpm", rpm), ("lambda", lam), ("egt", egt), ("tps", tps),
                         ("gear", gear)):
        write_values(folder, name, series)
    write_values(folder, "rpm_counts", counts_of(by_rpm, 30))
    write_values(folder, "lambda_counts", counts_of(by_lambda, 30))
    for name, series in (("lambda", lam), ("egt", egt), ("tps", tps), ("gear", gear)):
        write_values(folder, name + "_by_rpm", row_max(by_rpm, series, 30))
    for name, series in (("egt", egt), ("tps", tps), ("gear", gear)):
        write_values(folder, name + "_by_lambda", row_max(by_lambda, series, 30))


def gg(folder):
    cfg = read_settings(folder)
    n = int(cfg["n"])
    pairs = {"inertial": (read_series(folder, "il", n), read_series(folder, "ig", n)),
             "gps": (read_series(folder, "gl", n), read_series(folder, "gg", n))}
    sums = {}
    for pair, (x, y) in pairs.items():
        magnitude = np.sqrt((x * x + y * y).astype(f32)).astype(f32)
        right = x >= 0
        up = y >= 0
        first = right & up if pair == "inertial" else right & ~up
        second = right & ~up if pair == "inertial" else right & up
        quadrants = [first, second, ~right & ~up, ~right & up]
        # Sums in float32, one sample after the other.
        total = np.cumsum(magnitude, dtype=f32)[-1] if n else f32(0)
        parts = [np.cumsum(np.where(q, magnitude, f32(0)), dtype=f32)[-1] for q in quadrants]
        sums[pair] = [total] + parts
    write_values(folder, "inertial", sums["inertial"])
    write_values(folder, "gps", sums["gps"])


def curve13(x, cx, cy):
    """The 13-point curve at x: the first pair whose upper abscissa lies above x (rising
    abscissas), else the last pair, extended as a straight line."""
    i = np.minimum(np.searchsorted(cx[1:], x, side="right"), 11)
    x0, x1, y0, y1 = cx[i], cx[i + 1], cy[i], cy[i + 1]
    return (y0 + (x - x0) * (y1 - y0) / (x1 - x0)).astype(f32)


def suspension(folder):
    cfg = read_settings(folder)
    n = int(cfg["n"])
    period = f32(cfg["period"])
    pos = read_series(folder, "pos", n)
    wx, wy = read_series(folder, "wx", 13), read_series(folder, "wy", 13)
    sx, sy = read_series(folder, "sx", 13), read_series(folder, "sy", 13)
    fx, fy = read_series(folder, "fx", 13), read_series(folder, "fy", 13)
    # The window starts at the channel's first sample: the first velocity is half the second.
    vel = np.zeros(n, dtype=f32)
    vel[1:] = np.diff(pos) * (f32(1000) / period)
    vel[0] = vel[1] * f32(0.5)
    slope = np.diff(sy) / np.diff(sx)
    slope_y = np.concatenate(([slope[0]], slope)).astype(f32)
    root = np.sqrt(np.diff(wx) / np.diff(wy))
    root_y = np.concatenate(([root[0]], root)).astype(f32)
    ratio = curve13(pos, wx, root_y)
    b = curve13(pos, sx, slope_y) * np.abs(vel)
    gains = [cfg["hp_gain"], cfg["lp_gain"], cfg["ln_gain"], cfg["hn_gain"]]
    offsets = [cfg["hp_offset"], cfg["lp_offset"], cfg["ln_offset"], cfg["hn_offset"]]
    zone = np.where(vel > cfg["ptrans"], 0,
                    np.where(vel > 0, 1, np.where(vel > cfg["ntrans"], 2, 3)))
    damper = (np.array(gains, dtype=f32)[zone] * b + np.array(offsets, dtype=f32)[zone]) * ratio
    spring = curve13(curve13(pos, sx, sy), fx, fy) * ratio
    edges = np.linspace(cfg["vmin"], cfg["vmax"], 32)
    counts, _ = np.histogram(vel.astype(np.float64), bins=edges)
    write_values(folder, "velocity", vel)
    write_values(folder, "damper", damper)
    write_values(folder, "spring", spring)
    write_values(folder, "total", damper + spring)
    write_values(folder, "counts", counts)


if __name__ == "__main__":
    {"engine": engine, "carburation": carburation, "gg": gg, "suspension": suspension}[sys.argv[1]](
        sys.argv[2]
    )
