#include "analysis/ChiSquared.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double Nan = std::numeric_limits<double>::quiet_NaN();

// log(x^a e^-x / Gamma(a)). For large a the three terms are each near a log a and cancel
// to a number of order 1, so there it is written as a (log1p(t) - t) + log(a / 2 pi) / 2
// less Stirling's correction, t = (x - a) / a, which keeps the digits: at a = 5e6 the
// plain sum would lose eight of them.
double LogKernel(double a, double x)
{
    if (a < 10)
        return a * std::log(x) - x - std::lgamma(a);
    const double t = (x - a) / a;
    const double inv = 1 / a;
    const double inv2 = inv * inv;
    const double stirling = inv * (1.0 / 12 - inv2 * (1.0 / 360 - inv2 * (1.0 / 1260 - inv2 / 1680)));
    return a * (std::log1p(t) - t) + 0.5 * std::log(a / (2 * std::numbers::pi)) - stirling;
}

struct GammaTails
{
    double Lower = 0; // P(a, x)
    double Upper = 0; // Q(a, x) = 1 - P(a, x)
};

// The regularised incomplete gamma functions: below x = a + 1 by the power series of P,
// above it by the continued fraction of Q (modified Lentz), each where it converges fast
// and the other tail is 1 less it without loss. Near x = a both take some sqrt(a) terms,
// a few tens of thousands at the largest a asked for.
GammaTails IncompleteGamma(double a, double x)
{
    if (!(x > 0))
        return { 0, 1 };
    const double kernel = std::exp(LogKernel(a, x));
    const int maxTerms = 100000 + static_cast<int>(20 * std::sqrt(a));
    if (x < a + 1) {
        double term = 1 / a;
        double sum = term;
        for (int n = 1; n < maxTerms; ++n) {
            term *= x / (a + n);
            sum += term;
            if (term < sum * 1e-17)
                break;
        }
        const double lower = std::min(1.0, kernel * sum);
        return { lower, 1 - lower };
    }
    constexpr double tiny = 1e-300;
    double b = x + 1 - a;
    double c = 1 / tiny;
    double d = 1 / b;
    double h = d;
    for (int i = 1; i < maxTerms; ++i) {
        const double an = -i * (i - a);
        b += 2;
        d = an * d + b;
        if (std::abs(d) < tiny)
            d = tiny;
        c = b + an / c;
        if (std::abs(c) < tiny)
            c = tiny;
        d = 1 / d;
        const double step = d * c;
        h *= step;
        if (std::abs(step - 1) < 1e-16)
            break;
    }
    const double upper = std::min(1.0, kernel * h);
    return { 1 - upper, upper };
}

// A rough normal quantile (Abramowitz and Stegun 26.2.23, within 5e-4): only a start for
// the iteration below.
double RoughNormalQuantile(double p)
{
    const double tail = std::min(p, 1 - p);
    const double t = std::sqrt(-2 * std::log(tail));
    const double z
        = t - (2.515517 + t * (0.802853 + t * 0.010328)) / (1 + t * (1.432788 + t * (0.189269 + t * 0.001308)));
    return p < 0.5 ? -z : z;
}

} // namespace

double ChiSquaredQuantile(double p, double dof)
{
    if (!(p > 0 && p < 1) || !(dof > 0) || !std::isfinite(dof))
        return Nan;
    const double a = dof / 2;

    // A start from the Wilson-Hilferty cube for a of 1 or more; below that the
    // distribution piles up at 0, where P(a, y) ~ y^a / Gamma(a + 1).
    double y = 0;
    if (a >= 1) {
        const double z = RoughNormalQuantile(p);
        const double root = 1 - 1 / (9 * a) + z / (3 * std::sqrt(a));
        y = root > 0 ? a * root * root * root : 0;
    }
    if (!(y > 0))
        y = std::exp((std::log(p) + std::lgamma(a + 1)) / a);
    if (!(y > 0))
        return 0; // below the smallest double
    if (!std::isfinite(y))
        y = a;

    // Halley's iteration on u = log y: P(a, e^u) is smooth in u at both ends, so the steps
    // neither overshoot below 0 for small a nor crawl for tiny quantiles. The bracket
    // [low, high] catches a step that leaves it, which then halves it instead. Above the
    // median the upper tail Q is compared with 1 - p, so its small values keep their digits.
    const double q = 1 - p;
    double u = std::log(y);
    double low = -std::numeric_limits<double>::infinity();
    double high = std::numeric_limits<double>::infinity();
    for (int iteration = 0; iteration < 200; ++iteration) {
        const double x = std::exp(u);
        if (!(x > 0))
            return 0;
        const GammaTails tails = IncompleteGamma(a, x);
        const double f = p <= 0.5 ? tails.Lower - p : q - tails.Upper;
        if (f == 0)
            break;
        (f < 0 ? low : high) = u;
        const double slope = std::exp(LogKernel(a, x)); // dP/du
        double step = f / slope;
        // Halley's correction only where it is a correction: far out in a tail, where the
        // slope is tiny, it would turn a wild Newton step into a crawl.
        const double bend = 1 - 0.5 * step * (a - x);
        if (bend > 0.5 && bend < 2)
            step /= bend;
        if (std::isfinite(step) && std::abs(step) <= 1e-15 * std::max(1.0, std::abs(u)))
            break;
        double next = u - step;
        if (!std::isfinite(next) || next <= low || next >= high) {
            if (std::isfinite(low) && std::isfinite(high))
                next = 0.5 * (low + high);
            else
                next = std::isfinite(low) ? low + 2 : high - 2;
        }
        u = next;
        if (high - low <= 1e-15 * std::max(1.0, std::abs(u)))
            break;
    }
    return 2 * std::exp(u);
}

std::optional<std::pair<double, double>> ChiSquaredInterval(double deviation, double edf, double confidence)
{
    if (!(edf > 0) || !std::isfinite(edf) || !(deviation >= 0) || !std::isfinite(deviation)
        || !(confidence > 0 && confidence < 1))
        return std::nullopt;
    const double upperQuantile = ChiSquaredQuantile((1 + confidence) / 2, edf);
    const double lowerQuantile = ChiSquaredQuantile((1 - confidence) / 2, edf);
    if (!(upperQuantile > 0) || !(lowerQuantile > 0))
        return std::nullopt;
    const double low = deviation * std::sqrt(edf / upperQuantile);
    const double high = deviation * std::sqrt(edf / lowerQuantile);
    if (!std::isfinite(low) || !std::isfinite(high))
        return std::nullopt;
    return std::make_pair(low, high);
}
