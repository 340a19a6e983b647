#include "analysis/DegreesOfFreedom.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

// Greenhall and Riley, "Uncertainty of stability variances based on finite differences"
// (PTTI 2003). The estimate is a sum of M squares of a filtered phase, taken S per tau;
// 1 / edf = (1 / M) sum over lags of (1 - |lag| / M) rho(lag)^2, with rho the
// autocorrelation of the filtered phase under the noise model, written through the
// generalised autocovariances sw, sx and sz below.

namespace {

constexpr double Nan = std::numeric_limits<double>::quiet_NaN();
constexpr double Infinite = std::numeric_limits<double>::infinity();
constexpr double MaxTerms = 100; // the paper's Jmax: longer sums take the fitted forms

// sw(t): the generalised autocovariance of the phase for noise type alpha (up to a factor
// that cancels).
double Sw(double t, int alpha)
{
    const double a = std::abs(t);
    switch (alpha) {
    case 2:
        return -a;
    case 1:
        return a == 0 ? 0 : t * t * std::log(a);
    case 0:
        return a * a * a;
    case -1:
        return a == 0 ? 0 : t * t * t * t * std::log(a);
    case -2:
        return a * a * a * a * a;
    case -3:
        return a == 0 ? 0 : std::pow(t, 6) * std::log(a);
    case -4:
        return std::pow(a, 7);
    default:
        return Nan;
    }
}

// sx(t): sw after the filter of factor F, F^2 (2 sw(t) - sw(t - 1/F) - sw(t + 1/F)); for
// F infinite, sw of the noise two steps redder.
double Sx(double t, double filter, int alpha)
{
    if (std::isinf(filter))
        return Sw(t, alpha + 2);
    const double h = 1 / filter;
    // Flicker PM is the one noise whose unmodified sums meet large F (HDEV at large m):
    // there the second difference of t^2 ln|t| over a step of 1/F cancels all but a few
    // digits, so away from 0 it is taken from its Taylor series instead, whose next term
    // is below 1e-12 once |t| F >= 100.
    if (alpha == 1 && std::abs(t) * filter >= 100) {
        const double ratio = (h * h) / (t * t);
        return -(2 * std::log(std::abs(t)) + 3) + ratio / 6 + ratio * ratio / 30;
    }
    return filter * filter * (2 * Sw(t, alpha) - Sw(t - h, alpha) - Sw(t + h, alpha));
}

// Binomial coefficients C(2d, d + k) for d = 1 .. 3, k = 0 .. d.
constexpr std::array<std::array<double, 4>, 3> Binomial { { { 2, 1, 0, 0 }, { 6, 4, 1, 0 }, { 20, 15, 6, 1 } } };

// sz(t): sx after d-th differencing at unit spacing.
double Sz(double t, double filter, int alpha, int d)
{
    const auto& c = Binomial[static_cast<std::size_t>(d - 1)];
    double sum = c[0] * Sx(t, filter, alpha);
    for (int k = 1; k <= d; ++k) {
        const double sign = k % 2 == 1 ? -1 : 1;
        sum += sign * c[static_cast<std::size_t>(k)] * (Sx(t - k, filter, alpha) + Sx(t + k, filter, alpha));
    }
    return sum;
}

// sz(0)^2 + (1 - J/M) sz(J/S)^2 + 2 sum_{j=1}^{J-1} (1 - j/M) sz(j/S)^2
double BasicSum(double terms, double count, double stride, double filter, int alpha, int d)
{
    const double first = Sz(0, filter, alpha, d);
    const double last = Sz(terms / stride, filter, alpha, d);
    double sum = first * first + (1 - terms / count) * last * last;
    const int lags = static_cast<int>(terms);
    for (int j = 1; j < lags; ++j) {
        const double s = Sz(j / stride, filter, alpha, d);
        sum += 2 * (1 - j / count) * s * s;
    }
    return sum;
}

struct Fit
{
    double A0;
    double A1;
};

// The paper's table 1 (modified variances) and table 2 (unmodified variances): 1 / edf
// ~ (a0 - a1 / r) / r for r = M / S large, by alpha 2 .. -4 (rows) and d 1 .. 3. Zeros
// where alpha + 2d <= 1, which never get here.
constexpr std::array<std::array<Fit, 3>, 7> ModifiedFits { {
    { { { 2.0 / 3, 1.0 / 3 }, { 7.0 / 9, 1.0 / 2 }, { 22.0 / 25, 2.0 / 3 } } },
    { { { 0.840, 0.345 }, { 0.997, 0.616 }, { 1.141, 0.843 } } },
    { { { 1.079, 0.368 }, { 1.033, 0.607 }, { 1.184, 0.848 } } },
    { { { 0, 0 }, { 1.048, 0.534 }, { 1.180, 0.816 } } },
    { { { 0, 0 }, { 1.302, 0.535 }, { 1.175, 0.777 } } },
    { { { 0, 0 }, { 0, 0 }, { 1.194, 0.703 } } },
    { { { 0, 0 }, { 0, 0 }, { 1.489, 0.702 } } },
} };
constexpr std::array<std::array<Fit, 3>, 7> UnmodifiedFits { {
    { { { 3.0 / 2, 1.0 / 2 }, { 35.0 / 18, 1 }, { 231.0 / 100, 3.0 / 2 } } },
    { { { 78.6, 25.2 }, { 790, 410 }, { 9950, 6520 } } },
    { { { 2.0 / 3, 1.0 / 6 }, { 2.0 / 3, 1.0 / 3 }, { 7.0 / 9, 1.0 / 2 } } },
    { { { 0, 0 }, { 0.852, 0.375 }, { 0.997, 0.617 } } },
    { { { 0, 0 }, { 1.079, 0.368 }, { 1.033, 0.607 } } },
    { { { 0, 0 }, { 0, 0 }, { 1.053, 0.553 } } },
    { { { 0, 0 }, { 0, 0 }, { 1.302, 0.535 } } },
} };
// Table 3: flicker PM's unmodified sums grow with log m, as sz(0) ~ b0 + b1 ln m.
constexpr std::array<Fit, 3> FlickerScale { { { 6.0, 4.0 }, { 15.23, 12.0 }, { 47.8, 40.0 } } };

Fit TableFit(const std::array<std::array<Fit, 3>, 7>& table, int alpha, int d)
{
    return table[static_cast<std::size_t>(2 - alpha)][static_cast<std::size_t>(d - 1)];
}

// White PM under an unmodified variance: the d-th differences at spacing m of white phase
// are correlated only at lags of whole multiples of m, by (-1)^k C(2d, d+k) / C(2d, d),
// so the sum over lags is short and exact whatever m and M are.
double WhitePhaseInverse(int d, double count, double ratio)
{
    const auto& c = Binomial[static_cast<std::size_t>(d - 1)];
    double sum = 1;
    for (int k = 1; k <= d && k < ratio; ++k) {
        const double rho = c[static_cast<std::size_t>(k)] / c[0];
        sum += 2 * (1 - k / ratio) * rho * rho;
    }
    return sum / count;
}

} // namespace

double GreenhallDegreesOfFreedom(int alpha, int d, double m, double filter, double stride, double n)
{
    if (d < 1 || d > 3 || alpha > 2 || alpha < -4 || alpha + 2 * d <= 1)
        return Nan;
    if (!(m >= 1) || !(filter >= 1) || !(stride >= 1) || !std::isfinite(m) || !std::isfinite(filter)
        || !std::isfinite(stride) || !std::isfinite(n))
        return Nan;
    const double length = m / filter + m * d; // points one filtered difference reads
    if (!(n >= length))
        return Nan;
    const double count = 1 + std::floor(stride * (n - length) / m); // M
    const double terms = std::min(count, (d + 1) * stride); // J
    const double ratio = count / stride; // r

    // F = 1: the modified variances, and at m = 1 the unmodified ones too, which then
    // apply the same filter (white PM's exact sum below agrees there).
    double inverse = Nan;
    if (filter == 1) {
        if (terms <= MaxTerms) {
            const double s0 = Sz(0, 1, alpha, d);
            inverse = BasicSum(terms, count, stride, 1, alpha, d) / (s0 * s0 * count);
        } else if (ratio > d + 1) {
            const Fit fit = TableFit(ModifiedFits, alpha, d);
            inverse = (fit.A0 - fit.A1 / ratio) / ratio;
        } else {
            const double s0 = Sz(0, 1, alpha, d);
            inverse = BasicSum(MaxTerms, MaxTerms, MaxTerms / ratio, 1, alpha, d) / (s0 * s0 * MaxTerms);
        }
    } else if (alpha <= 0) {
        if (terms <= MaxTerms) {
            // A short filter is evaluated as it is; a long one is as good as infinite.
            const double f = m * (d + 1) <= MaxTerms ? m : Infinite;
            const double s0 = Sz(0, f, alpha, d);
            inverse = BasicSum(terms, count, stride, f, alpha, d) / (s0 * s0 * count);
        } else if (ratio > d + 1) {
            const Fit fit = TableFit(UnmodifiedFits, alpha, d);
            inverse = (fit.A0 - fit.A1 / ratio) / ratio;
        } else {
            const double s0 = Sz(0, Infinite, alpha, d);
            inverse = BasicSum(MaxTerms, MaxTerms, MaxTerms / ratio, Infinite, alpha, d) / (s0 * s0 * MaxTerms);
        }
    } else if (alpha == 1) {
        const Fit scale = FlickerScale[static_cast<std::size_t>(d - 1)];
        const double s0Fit = scale.A0 + scale.A1 * std::log(m);
        if (terms <= MaxTerms) {
            const double s0 = Sz(0, m, alpha, d);
            inverse = BasicSum(terms, count, stride, m, alpha, d) / (s0 * s0 * count);
        } else if (ratio > d + 1) {
            const Fit fit = TableFit(UnmodifiedFits, alpha, d);
            inverse = (fit.A0 - fit.A1 / ratio) / (s0Fit * s0Fit * ratio);
        } else {
            const double shrunk = MaxTerms / ratio;
            inverse = BasicSum(MaxTerms, MaxTerms, shrunk, shrunk, alpha, d) / (s0Fit * s0Fit * MaxTerms);
        }
    } else {
        inverse = WhitePhaseInverse(d, count, ratio);
    }
    const double edf = 1 / inverse;
    return std::isfinite(edf) && edf > 0 ? edf : Nan;
}

double EquivalentDegreesOfFreedom(StabilityStatistic statistic, int alpha, std::size_t m, std::size_t n)
{
    if (m == 0 || alpha < -2 || alpha > 2)
        return Nan;
    const double factor = static_cast<double>(m);
    const double points = static_cast<double>(n);
    switch (statistic) {
    case StabilityStatistic::Adev:
        return GreenhallDegreesOfFreedom(alpha, 2, factor, factor, factor, points);
    case StabilityStatistic::Mdev:
    case StabilityStatistic::Tdev:
        return GreenhallDegreesOfFreedom(alpha, 2, factor, 1, factor, points);
    case StabilityStatistic::Hdev:
        return GreenhallDegreesOfFreedom(alpha, 3, factor, factor, 1, points);
    case StabilityStatistic::Ohdev:
        return GreenhallDegreesOfFreedom(alpha, 3, factor, factor, factor, points);
    case StabilityStatistic::Totdev: {
        if (alpha > 0)
            return GreenhallDegreesOfFreedom(alpha, 2, factor, factor, factor, points);
        // T / tau with T taken as n tau0, as the published tables for PHASE.DAT were made.
        if (n < 3 || m > n - 1)
            return Nan;
        constexpr std::array<Fit, 3> totalFits { { { 1.50, 0.0 }, { 1.17, 0.22 }, { 0.93, 0.36 } } };
        const Fit fit = totalFits[static_cast<std::size_t>(-alpha)];
        const double edf = fit.A0 * points / factor - fit.A1;
        return std::isfinite(edf) && edf > 0 ? edf : Nan;
    }
    case StabilityStatistic::Mtie:
    case StabilityStatistic::TieRms:
        return Nan;
    }
    return Nan;
}
