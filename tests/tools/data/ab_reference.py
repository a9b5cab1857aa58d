#!/usr/bin/env python3
"""The A/B statistics worked out apart from the dashboard's code, with Python's standard
library only: Student's t and chi-square from their incomplete beta and gamma functions, the
normal from statistics.NormalDist. Prints the figures tests/tools/ab_statistics_test.cpp and
the month of players in collector_storage_test.cpp expect; run it to check them again."""
import json
import math
from statistics import NormalDist, mean, variance


def betacf(a, b, x):
    # Lentz's continued fraction of the incomplete beta function.
    tiny, c, d = 1e-300, 1.0, 1.0 - (a + b) * x / (a + 1)
    d = 1 / (d if abs(d) > tiny else tiny)
    h = d
    for m in range(1, 10000):
        for num in (m * (b - m) * x / ((a + 2 * m - 1) * (a + 2 * m)),
                    -(a + m) * (a + b + m) * x / ((a + 2 * m) * (a + 2 * m + 1))):
            d = 1 + num * d
            d = 1 / (d if abs(d) > tiny else tiny)
            c = 1 + num / c
            c = c if abs(c) > tiny else tiny
            h *= d * c
        if abs(d * c - 1) < 1e-16:
            break
    return h


def betai(a, b, x):
    if x <= 0 or x >= 1:
        return 0.0 if x <= 0 else 1.0
    front = math.exp(math.lgamma(a + b) - math.lgamma(a) - math.lgamma(b) + a * math.log(x) + b * math.log(1 - x))
    if x < (a + 1) / (a + b + 2):
        return front * betacf(a, b, x) / a
    return 1 - front * betacf(b, a, 1 - x) / b


def t_two_sided_p(t, df):
    return betai(df / 2, 0.5, df / (df + t * t))


def t_quantile_975(df):
    low, high = 0.0, 100.0
    for _ in range(200):
        middle = (low + high) / 2
        if t_two_sided_p(middle, df) > 0.05:
            low = middle
        else:
            high = middle
    return (low + high) / 2


def chi2_sf(x, k):
    # The upper regularised gamma Q(k/2, x/2) by its series.
    a, y = k / 2, x / 2
    term = total = 1 / a
    n = a
    while abs(term) > 1e-18 * abs(total):
        n += 1
        term *= y / n
        total += term
    return 1 - total * math.exp(-y + a * math.log(y) - math.lgamma(a))


def mean_interval(values):
    m, n = mean(values), len(values)
    half = t_quantile_975(n - 1) * math.sqrt(variance(values) / n)
    return [m, m - half, m + half]


def welch(a, b):
    va, vb = variance(a) / len(a), variance(b) / len(b)
    error = math.sqrt(va + vb)
    df = (va + vb) ** 2 / (va * va / (len(a) - 1) + vb * vb / (len(b) - 1))
    d = mean(a) - mean(b)
    half = t_quantile_975(df) * error
    return [d, d - half, d + half, t_two_sided_p(abs(d / error), df)]


def rate_interval(x, n):
    # Wilson's score interval.
    p, z = x / n, NormalDist().inv_cdf(0.975)
    centre = (p + z * z / (2 * n)) / (1 + z * z / n)
    half = z / (1 + z * z / n) * math.sqrt(p * (1 - p) / n + z * z / (4 * n * n))
    return [p, centre - half, centre + half]


def two_proportions(x1, n1, x2, n2):
    p1, p2, pooled = x1 / n1, x2 / n2, (x1 + x2) / (n1 + n2)
    z = (p1 - p2) / math.sqrt(pooled * (1 - pooled) * (1 / n1 + 1 / n2))
    half = NormalDist().inv_cdf(0.975) * math.sqrt(p1 * (1 - p1) / n1 + p2 * (1 - p2) / n2)
    return [p1 - p2, p1 - p2 - half, p1 - p2 + half, 2 * (1 - NormalDist().cdf(abs(z)))]


def even_split(sizes):
    expected = sum(sizes) / len(sizes)
    chi = sum((s - expected) ** 2 / expected for s in sizes)
    return [chi, chi2_sf(chi, len(sizes) - 1)]


a, b = [3, 5, 2, 8, 6], [1, 2, 2, 3, 1, 4]
print(json.dumps({
    "mean_interval_a": mean_interval(a),
    "welch_a_b": welch(a, b),
    "rate_interval_45_100": rate_interval(45, 100),
    "rate_interval_1_3": rate_interval(1, 3),
    "rate_interval_0_5": rate_interval(0, 5),
    "rate_interval_5_5": rate_interval(5, 5),
    "two_proportions_45_100_30_100": two_proportions(45, 100, 30, 100),
    "even_split_40_10": even_split([40, 10]),
    "even_split_12_10_11": even_split([12, 10, 11]),
    # The month of players: group B against control A, per player.
    "month_sessions_b_vs_a": welch([1, 2, 2], [3, 2]),
    "month_sessions_a": mean_interval([3, 2]),
    "month_revenue_b_vs_a": welch([0, 1.0, 0], [0.75, 0]),
    "month_d1_b_vs_a": two_proportions(1, 3, 1, 2),
    "month_d7_b_vs_a": two_proportions(0, 3, 1, 2),
    "month_split": even_split([2, 3]),
}, indent=1))
