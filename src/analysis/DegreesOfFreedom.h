#pragma once

#include "analysis/StabilityStatistic.h"

#include <cstddef>

// The equivalent degrees of freedom (edf) of a stability estimate: how many independent
// squares a chi-squared variable would need to scatter as much as the estimate does. Its
// confidence interval is then a chi-squared interval (ChiSquared.h).
//
// alpha is the power-law noise type at that tau (NoiseIdentification.h): 2 white PM,
// 1 flicker PM, 0 white FM, -1 flicker FM, -2 random-walk FM.

// Greenhall's general algorithm for a variance built on d-th differences of the phase
// (d = 2 the Allan family, d = 3 the Hadamard family) at averaging factor m, from n
// gap-free phase points. `filter` is the filter factor F, m for the unmodified variances
// and 1 for the modified ones; `stride` is S, the number of estimates per tau: m when they
// overlap fully, 1 when they do not. Needs alpha + 2d > 1 and alpha from -4 to 2, d from 1
// to 3; NaN otherwise, or when n is too short for even one difference (fewer than
// m / F + m d points).
//
// Exact sums where they are short; where they would be long, the paper's fitted tables
// or its rescaled sums, as the method prescribes. Where the one gives way to the other the
// edf steps by up to about 5 % (the exact sums see the filter's finite length, the fitted
// forms its limit); the confidence bounds move far less.
double GreenhallDegreesOfFreedom(int alpha, int d, double m, double filter, double stride, double n);

// The edf of `statistic` at tau = m tau0 from n gap-free phase points:
//   ADEV (overlapping): Greenhall, d 2, F m, S m
//   MDEV, TDEV:         Greenhall, d 2, F 1, S m
//   HDEV:               Greenhall, d 3, F m, S 1
//   OHDEV:              Greenhall, d 3, F m, S m
//   TOTDEV:             b n / m - c (T / tau) for white, flicker and random-walk FM, b and c per
//                       noise type from the table published for it (1.50 and 0, 1.17 and
//                       0.22, 0.93 and 0.36); for white and flicker PM, where the table has
//                       no row, the edf of the overlapping ADEV, which TOTDEV then follows.
// NaN for MTIE and TIE rms (no noise model), an alpha the statistic cannot take, m 0, or
// too few points.
double EquivalentDegreesOfFreedom(StabilityStatistic statistic, int alpha, std::size_t m, std::size_t n);
