#include "analysis/NoiseIdentification.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// A decimated phase with its presence, and the scale that keeps its values within 1 in
// magnitude once applied (squares of phases near the largest double would overflow).
struct Series
{
    std::vector<double> Values; // 0 where absent
    std::vector<std::uint8_t> Present;
    std::size_t Count = 0; // present points
    double Scale = 1; // the power of two that brings the values within 1 in magnitude
};

// Decimated points from which R(n) may overrule B1's white FM.
constexpr std::size_t MinPointsForRn = 10;

// Relative to the largest magnitude, residuals below this are rounding: the phase has
// no noise to identify.
constexpr double NoiseFloor = 1e-13;

// The power of two that brings the largest magnitude into [0.5, 1): an exact factor, and
// a multiplication is much cheaper than ldexp per point.
double ScaleFor(double largest)
{
    if (!(largest > 0))
        return 1;
    int exponent = 0;
    std::frexp(largest, &exponent);
    // Below 2^-1000 the factor alone would overflow; such phases are left as they are
    // (their squares underflow at worst, which the noise floor then refuses).
    return exponent > -1000 ? std::ldexp(1.0, -exponent) : 1.0;
}

Series Decimate(std::span<const double> phases, std::span<const std::uint8_t> present, std::size_t m)
{
    const std::size_t size = std::min(phases.size(), present.size());
    Series s;
    const std::size_t count = size == 0 ? 0 : (size - 1) / m + 1;
    s.Values.assign(count, 0);
    s.Present.assign(count, 0);
    double largest = 0;
    std::size_t presentCount = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const double x = phases[k * m];
        const bool has = present[k * m] != 0 && std::isfinite(x);
        s.Present[k] = has ? 1 : 0;
        s.Values[k] = has ? x : 0.0;
        largest = std::max(largest, has ? std::abs(x) : 0.0);
        presentCount += has ? 1 : 0;
    }
    s.Count = presentCount;
    s.Scale = ScaleFor(largest);
    return s;
}

struct Residuals
{
    double Energy = 0; // sum of squares
    double Sum = 0;
};

// Scales the values and takes the least-squares quadratic through the present points off
// them, the time scaled to -1 .. 1 so the normal equations stay well conditioned.
Residuals RemoveQuadratic(Series& s)
{
    const std::size_t size = s.Values.size();
    const double centre = 0.5 * static_cast<double>(size - 1);
    const double inverseHalf = 1 / std::max(centre, 1.0);
    std::array<double, 5> tp {}; // sums of t^0 .. t^4
    std::array<double, 3> ty {}; // sums of y t^0 .. y t^2
    for (std::size_t k = 0; k < size; ++k) {
        // Absent points hold 0 and weigh 0, so no branch is needed.
        const double w = s.Present[k] != 0 ? 1.0 : 0.0;
        const double t = (static_cast<double>(k) - centre) * inverseHalf;
        const double t2 = t * t;
        const double y = s.Values[k] * s.Scale;
        s.Values[k] = y;
        tp[0] += w;
        tp[1] += w * t;
        tp[2] += w * t2;
        tp[3] += w * t2 * t;
        tp[4] += w * t2 * t2;
        ty[0] += y;
        ty[1] += y * t;
        ty[2] += y * t2;
    }
    // Gaussian elimination with partial pivoting on the 3 x 4 augmented system.
    double a[3][4];
    for (std::size_t r = 0; r < 3; ++r) {
        for (std::size_t c = 0; c < 3; ++c)
            a[r][c] = tp[r + c];
        a[r][3] = ty[r];
    }
    std::array<double, 3> coef {};
    bool solved = true;
    for (std::size_t c = 0; c < 3 && solved; ++c) {
        std::size_t pivot = c;
        for (std::size_t r = c + 1; r < 3; ++r)
            if (std::abs(a[r][c]) > std::abs(a[pivot][c]))
                pivot = r;
        if (!(std::abs(a[pivot][c]) > 1e-12 * tp[0])) {
            solved = false;
            break;
        }
        for (std::size_t k = 0; k < 4; ++k)
            std::swap(a[c][k], a[pivot][k]);
        for (std::size_t r = c + 1; r < 3; ++r) {
            const double f = a[r][c] / a[c][c];
            for (std::size_t k = c; k < 4; ++k)
                a[r][k] -= f * a[c][k];
        }
    }
    if (solved) {
        for (std::size_t c = 3; c-- > 0;) {
            double v = a[c][3];
            for (std::size_t k = c + 1; k < 3; ++k)
                v -= a[c][k] * coef[k];
            coef[c] = v / a[c][c];
        }
    }
    Residuals result;
    for (std::size_t k = 0; k < size; ++k) {
        const double t = (static_cast<double>(k) - centre) * inverseHalf;
        const double r = s.Present[k] != 0 ? s.Values[k] - (coef[0] + t * (coef[1] + t * coef[2])) : 0.0;
        s.Values[k] = r;
        result.Energy += r * r;
        result.Sum += r;
    }
    return result;
}

// The lag-1 autocorrelation of the present points (absent ones hold 0) about their mean,
// given their sum and count, the lagged sum over the pairs of neighbours both present,
// scaled to the pairs a gap-free series would have.
std::optional<double> LagOneAutocorrelation(
    const std::vector<double>& v, const std::vector<std::uint8_t>& has, double total, double count)
{
    if (count < 2)
        return std::nullopt;
    const double mean = total / count;
    double lagged = 0;
    double squares = 0;
    double pairs = 0;
    const std::size_t size = v.size();
    for (std::size_t k = 0; k < size; ++k) {
        const double a = has[k] != 0 ? v[k] - mean : 0.0;
        squares += a * a;
        if (k + 1 < size) {
            const bool pair = (has[k] & has[k + 1]) != 0;
            lagged += pair ? a * (v[k + 1] - mean) : 0.0;
            pairs += pair ? 1 : 0;
        }
    }
    if (!(squares > 0) || pairs == 0 || !std::isfinite(squares) || !std::isfinite(lagged))
        return std::nullopt;
    return std::clamp(lagged / squares * (count - 1) / pairs, -1.0, 1.0);
}

std::optional<int> ByAutocorrelation(Series s, int maxDifferences)
{
    const Residuals residuals = RemoveQuadratic(s);
    if (!(residuals.Energy > NoiseFloor * NoiseFloor * static_cast<double>(s.Count)))
        return std::nullopt;
    std::vector<double>& v = s.Values;
    std::vector<std::uint8_t>& has = s.Present;
    double total = residuals.Sum;
    double count = static_cast<double>(s.Count);
    for (int d = 0;; ++d) {
        const std::optional<double> r1 = LagOneAutocorrelation(v, has, total, count);
        if (!r1)
            return std::nullopt;
        // r1 = -1 (a series that only alternates) makes delta -infinity: the whitest there is.
        const double delta = *r1 > -1 ? *r1 / (1 + *r1) : -1e9;
        if (delta < 0.25 || d >= maxDifferences) {
            const double alpha = 2 - 2.0 * d - std::nearbyint(2 * std::max(delta, -1e9));
            return static_cast<int>(std::clamp(alpha, -100.0, 100.0));
        }
        total = 0;
        count = 0;
        for (std::size_t k = 0; k + 1 < v.size(); ++k) {
            const std::uint8_t both = has[k] & has[k + 1];
            v[k] = both != 0 ? v[k + 1] - v[k] : 0.0;
            has[k] = both;
            total += v[k];
            count += both;
        }
        v.pop_back();
        has.pop_back();
    }
}

// Barnes's B1 expected for n frequencies of a noise with phase exponent mu
// (mu = -alpha - 1 for FM noise, -2 for both PM noises).
double ExpectedB1(double n, int mu)
{
    if (mu == 0)
        return n * std::log(n) / (2 * (n - 1) * std::numbers::ln2);
    const double mup = static_cast<double>(mu);
    return n * (1 - std::pow(n, mup)) / (2 * (n - 1) * (1 - std::pow(2.0, mup)));
}

// MVAR / AVAR at m over the whole grid (overlapping both), or nothing without terms. The
// MVAR term, a sum of m second differences, slides along the grid, so each m costs O(N);
// a term counts only while no absent point lies in its 3m points.
std::optional<double> ModifiedToAllanRatio(
    std::span<const double> phases, std::span<const std::uint8_t> present, std::size_t m)
{
    const std::size_t size = std::min(phases.size(), present.size());
    if (size < 3 * m)
        return std::nullopt;
    double largest = 0;
    for (std::size_t k = 0; k < size; ++k)
        if (present[k] != 0 && std::isfinite(phases[k]))
            largest = std::max(largest, std::abs(phases[k]));
    const double scale = ScaleFor(largest);
    std::vector<std::uint8_t> has(size);
    for (std::size_t k = 0; k < size; ++k)
        has[k] = present[k] != 0 && std::isfinite(phases[k]) ? 1 : 0;
    // The second differences, 0 where they touch an absent point.
    const std::size_t differences = size - 2 * m;
    std::vector<double> second(differences);
    double allan = 0;
    double allanTerms = 0;
    for (std::size_t i = 0; i < differences; ++i) {
        const bool counts = (has[i] & has[i + m] & has[i + 2 * m]) != 0;
        const double d = counts ? (phases[i + 2 * m] * scale - 2 * (phases[i + m] * scale)) + phases[i] * scale : 0.0;
        second[i] = d;
        allan += d * d;
        allanTerms += counts ? 1 : 0;
    }
    double modified = 0;
    double modifiedTerms = 0;
    double inner = 0; // second[j] + ... + second[j + m - 1]
    std::size_t absent = 0; // absent points among j .. j+3m-1
    for (std::size_t i = 0; i < m; ++i)
        inner += second[i];
    for (std::size_t k = 0; k < 3 * m; ++k)
        absent += has[k] != 0 ? 0 : 1;
    for (std::size_t j = 0; j + 3 * m <= size; ++j) {
        modified += absent == 0 ? inner * inner : 0.0;
        modifiedTerms += absent == 0 ? 1 : 0;
        if (j + 3 * m == size)
            break;
        inner += second[j + m] - second[j];
        absent += (has[j + 3 * m] != 0 ? 0 : 1);
        absent -= (has[j] != 0 ? 0 : 1);
    }
    if (allanTerms == 0 || modifiedTerms == 0 || !(allan > 0))
        return std::nullopt;
    const double factor = static_cast<double>(m);
    const double ratio = (modified / (factor * factor * modifiedTerms)) / (allan / allanTerms);
    return std::isfinite(ratio) ? std::optional<double>(ratio) : std::nullopt;
}

std::optional<int> ByB1(
    const Series& s, std::span<const double> phases, std::span<const std::uint8_t> present, std::size_t m)
{
    // Frequencies between neighbouring decimated points, and their Allan pairs.
    std::vector<double> y;
    std::vector<std::uint8_t> has;
    for (std::size_t k = 0; k + 1 < s.Values.size(); ++k) {
        const bool both = s.Present[k] != 0 && s.Present[k + 1] != 0;
        y.push_back(both ? s.Values[k + 1] * s.Scale - s.Values[k] * s.Scale : 0.0);
        has.push_back(both ? 1 : 0);
    }
    double n = 0;
    double mean = 0;
    for (std::size_t k = 0; k < y.size(); ++k) {
        if (has[k] != 0) {
            ++n;
            mean += (y[k] - mean) / n;
        }
    }
    if (n < 3)
        return std::nullopt;
    double variance = 0;
    double allan = 0;
    double pairs = 0;
    double largest = 0;
    for (std::size_t k = 0; k < y.size(); ++k) {
        if (has[k] == 0)
            continue;
        variance += (y[k] - mean) * (y[k] - mean);
        largest = std::max(largest, std::abs(y[k]));
        if (k + 1 < y.size() && has[k + 1] != 0) {
            const double d = y[k + 1] - y[k];
            allan += d * d;
            ++pairs;
        }
    }
    if (pairs == 0 || !(allan > NoiseFloor * NoiseFloor * pairs * std::max(largest * largest, 1e-300)))
        return std::nullopt;
    const double b1 = (variance / (n - 1)) / (allan / (2 * pairs));
    if (!std::isfinite(b1))
        return std::nullopt;

    // From the reddest noise down, the first whose boundary with the next whiter one the
    // ratio exceeds; boundaries are geometric means of neighbouring expectations.
    for (int alpha = RandomWalkFm; alpha < WhiteFm; ++alpha) {
        const double here = ExpectedB1(n, -alpha - 1);
        const double whiter = ExpectedB1(n, -alpha - 2);
        if (b1 > std::sqrt(here * whiter))
            return alpha;
    }
    const bool whiteFm = b1 > std::sqrt(ExpectedB1(n, -1) * ExpectedB1(n, -2));

    // B1 on a handful of decimated points scatters; R(n) reads every point. Between white
    // FM (R(n) 1/2) and the PM noises it tells them apart far better, so there it has the
    // last word, once the series spans enough MVAR terms to be sure of it: below about 10
    // decimated points fewer than three independent ones, which scatter more than B1.
    if (whiteFm && s.Count < MinPointsForRn)
        return WhiteFm;
    const std::optional<double> r = ModifiedToAllanRatio(phases, present, m);
    if (!r)
        return whiteFm ? std::optional<int>(WhiteFm) : std::nullopt;
    const double factor = static_cast<double>(m);
    const double white = 1 / factor;
    const double flicker = 3.37 / (1.04 + 3 * std::log(std::numbers::pi * factor));
    if (*r > std::sqrt(flicker * 0.5))
        return WhiteFm;
    return *r > std::sqrt(white * flicker) ? FlickerPm : WhitePm;
}

} // namespace

std::string_view NoiseTypeName(int alpha)
{
    switch (alpha) {
    case WhitePm:
        return "white PM";
    case FlickerPm:
        return "flicker PM";
    case WhiteFm:
        return "white FM";
    case FlickerFm:
        return "flicker FM";
    case RandomWalkFm:
        return "random-walk FM";
    default:
        return {};
    }
}

std::optional<int> IdentifyNoise(
    std::span<const double> phases, std::span<const std::uint8_t> present, std::size_t m, StabilityStatistic statistic)
{
    if (m == 0 || !HasConfidenceInterval(statistic))
        return std::nullopt;
    Series s = Decimate(phases, present, m);
    if (s.Count < 4)
        return std::nullopt;
    const bool hadamard = statistic == StabilityStatistic::Hdev || statistic == StabilityStatistic::Ohdev;
    const std::optional<int> alpha = s.Count >= MinAutocorrelationPoints
        ? ByAutocorrelation(std::move(s), hadamard ? 3 : 2)
        : ByB1(s, phases, present, m);
    if (!alpha)
        return std::nullopt;
    return std::clamp(*alpha, RandomWalkFm, WhitePm);
}
