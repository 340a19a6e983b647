#include "analysis/StabilityEstimators.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <mutex>

namespace {

// The largest power of two not above n, or 0 for n 0.
std::size_t FloorPowerOfTwo(std::size_t n)
{
    std::size_t m = n == 0 ? 0 : 1;
    while (m != 0 && m <= n / 2)
        m *= 2;
    return m;
}

RawDeviation Finite(double value, std::int64_t terms)
{
    if (terms <= 0 || !std::isfinite(value))
        return {};
    return { value, terms };
}

} // namespace

// MDEV and TDEV are one sum told two ways; the sums at the octaves m = 2^k are kept so
// that whichever is asked for second costs nothing. Behind a lock, so that a series may be
// read from several threads at once.
struct PhaseSeries::ModifiedMemo
{
    struct Kept
    {
        bool Done = false;
        double Sum = 0;
        std::int64_t Terms = 0;
    };
    std::mutex Lock;
    std::array<Kept, 64> Octaves; // by k
};

PhaseSeries::PhaseSeries(PhaseSeries&&) noexcept = default;
PhaseSeries& PhaseSeries::operator=(PhaseSeries&&) noexcept = default;
PhaseSeries::~PhaseSeries() = default;

// The preparation: absent points (and points whose phase is not finite) set to 0 and
// flagged absent; the rest scaled by 2^-exponent so that no phase exceeds 1 (differences
// of phases near the largest double would overflow, squares of tiny ones underflow), with
// the least-squares line through the present points taken off. The differences of every
// deviation ignore a straight line, and so does TOTDEV, since a line reflected about its
// end points is the same line; but the running sums the modified deviation reads stay
// small and keep their precision. MTIE and TIE rms read the phases as given: for them a
// frequency offset is part of the time error.
PhaseSeries::PhaseSeries(PhaseGrid grid)
    : phases_(std::move(grid.Phase))
    , present_(std::move(grid.Present))
    , memo_(std::make_unique<ModifiedMemo>())
{
    // The absent-point counts are 32-bit; no grid that fits in memory comes near that.
    const std::size_t size = std::min<std::size_t>(phases_.size(), std::numeric_limits<std::uint32_t>::max());
    phases_.resize(size);
    present_.resize(size, 0);
    if (grid.Tau0 > 0 && std::isfinite(grid.Tau0))
        tau0_ = grid.Tau0;

    double largest = 0;
    for (std::size_t k = 0; k < size; ++k) {
        if (present_[k] == 0 || !std::isfinite(phases_[k])) {
            present_[k] = 0;
            phases_[k] = 0;
        } else {
            present_[k] = 1;
            largest = std::max(largest, std::abs(phases_[k]));
        }
    }
    if (largest > 0)
        std::frexp(largest, &exponent_);

    // Multiplying by a power of two that is a normal double rounds once, like ldexp, and
    // costs far less; only phases below 2^-1022 or above 2^1022 need ldexp itself.
    const bool scaleIsNormal = exponent_ >= -1023 && exponent_ <= 1022;
    const double scale = std::ldexp(1.0, -exponent_);
    values_ = std::make_unique_for_overwrite<double[]>(size);
    double count = 0;
    double meanIndex = 0;
    double meanValue = 0;
    for (std::size_t k = 0; k < size; ++k) {
        if (present_[k] == 0) {
            values_[k] = 0;
            continue;
        }
        values_[k] = scaleIsNormal ? phases_[k] * scale : std::ldexp(phases_[k], -exponent_);
        ++count;
        meanIndex += (static_cast<double>(k) - meanIndex) / count;
        meanValue += (values_[k] - meanValue) / count;
    }
    double sxy = 0;
    double sxx = 0;
    for (std::size_t k = 0; k < size; ++k) {
        if (present_[k] == 0)
            continue;
        const double dk = static_cast<double>(k) - meanIndex;
        sxy += dk * (values_[k] - meanValue);
        sxx += dk * dk;
    }
    slope_ = sxx > 0 ? sxy / sxx : 0;

    // Compensated running sums (Neumaier), so each stored sum is the exact sum rounded
    // once and the differences of sums far apart lose nothing to accumulated rounding.
    sums_ = std::make_unique_for_overwrite<double[]>(size + 1);
    absent_ = std::make_unique_for_overwrite<std::uint32_t[]>(size + 1);
    double sum = 0;
    double carry = 0;
    std::uint32_t absentSoFar = 0;
    sums_[0] = 0;
    absent_[0] = 0;
    for (std::size_t k = 0; k < size; ++k) {
        if (present_[k] != 0)
            values_[k] -= meanValue + slope_ * (static_cast<double>(k) - meanIndex);
        const double v = values_[k];
        const double t = sum + v;
        carry += std::abs(sum) >= std::abs(v) ? (sum - t) + v : (v - t) + sum;
        sum = t;
        sums_[k + 1] = sum + carry;
        absentSoFar += present_[k] == 0 ? 1u : 0u;
        absent_[k + 1] = absentSoFar;
    }
}

namespace {

// The phases prepared for the sums, as the estimators read them.
struct View
{
    std::size_t Size;
    const double* Values; // scaled, line taken off
    const double* Sums;
    const std::uint32_t* Absent;
    const double* Phases; // as given
    const std::uint8_t* Present;
};

struct Squares
{
    double Sum = 0;
    std::int64_t Terms = 0;
};

// The squares of the terms 0 .. count-1 that count; term(k, d) gives whether term k counts
// and sets d. Four partial sums, so that each addition need not wait for the one before.
template <typename Term> Squares SumOfSquares(std::size_t count, Term term)
{
    double sum[4] = { 0, 0, 0, 0 };
    std::int64_t terms = 0;
    std::size_t k = 0;
    for (; k + 4 <= count; k += 4) {
        for (std::size_t lane = 0; lane < 4; ++lane) {
            double d = 0;
            const bool counts = term(k + lane, d);
            sum[lane] += counts ? d * d : 0.0;
            terms += counts ? 1 : 0;
        }
    }
    for (; k < count; ++k) {
        double d = 0;
        const bool counts = term(k, d);
        sum[0] += counts ? d * d : 0.0;
        terms += counts ? 1 : 0;
    }
    return { (sum[0] + sum[1]) + (sum[2] + sum[3]), terms };
}

// The overlapping Allan terms, summed in order as they always were.
Squares AllanTerms(const View& v, std::size_t m)
{
    const double* x = v.Values;
    const std::uint8_t* p = v.Present;
    double sum = 0;
    std::int64_t terms = 0;
    for (std::size_t i = 0; i + 2 * m < v.Size; ++i) {
        const bool counts = (p[i] & p[i + m] & p[i + 2 * m]) != 0;
        const double d = x[i + 2 * m] - 2 * x[i + m] + x[i];
        sum += counts ? d * d : 0.0;
        terms += counts ? 1 : 0;
    }
    return { sum, terms };
}

// The inner sum over i = j .. j+m-1 of the second differences telescopes to
// S(j+3m) - 3 S(j+2m) + 3 S(j+m) - S(j) with S the running sums, so each term costs the
// same whatever m is; a term counts when no point of j .. j+3m-1 is absent.
Squares ModifiedAllanTerms(const View& v, std::size_t m)
{
    const double* s = v.Sums;
    const std::uint32_t* a = v.Absent;
    double sum = 0;
    std::int64_t terms = 0;
    for (std::size_t j = 0; j + 3 * m <= v.Size; ++j) {
        const bool counts = a[j + 3 * m] == a[j];
        const double inner = (s[j + 3 * m] - s[j]) - 3 * (s[j + 2 * m] - s[j + m]);
        sum += counts ? inner * inner : 0.0;
        terms += counts ? 1 : 0;
    }
    return { sum, terms };
}

// Third differences at i = 0, step, 2 step ...: step 1 for the overlapping deviation, m for
// the plain one.
Squares HadamardTerms(const View& v, std::size_t m, std::size_t step)
{
    if (3 * m >= v.Size)
        return {};
    const double* x = v.Values;
    const std::uint8_t* p = v.Present;
    const std::size_t count = (v.Size - 3 * m - 1) / step + 1;
    return SumOfSquares(count, [&](std::size_t k, double& d) {
        const std::size_t i = k * step;
        d = (x[i + 3 * m] - x[i]) - 3 * (x[i + 2 * m] - x[i + m]);
        return (p[i] & p[i + m] & p[i + 2 * m] & p[i + 3 * m]) != 0;
    });
}

// The second differences of the series reflected about both end points. With 2m <= N - 1
// no term reaches past both ends, so the terms fall into three runs: those whose left
// point is reflected, those that read the series only, and those whose right point is.
Squares TotalTerms(const View& v, std::size_t m)
{
    const std::size_t last = v.Size - 1;
    const double* x = v.Values;
    const std::uint8_t* p = v.Present;
    // x*[i-m] = 2 x[0] - x[m-i] for i < m.
    const Squares left = SumOfSquares(m - 1, [&](std::size_t k, double& d) {
        const std::size_t i = k + 1;
        d = (2 * x[0] - x[m - i]) - 2 * x[i] + x[i + m];
        return (p[0] & p[m - i] & p[i] & p[i + m]) != 0;
    });
    const std::size_t firstDirect = std::max<std::size_t>(m, 1);
    const std::size_t firstRight = v.Size - m; // the first i whose right point is reflected
    const Squares direct = SumOfSquares(firstRight - firstDirect, [&](std::size_t k, double& d) {
        const std::size_t i = firstDirect + k;
        d = x[i - m] - 2 * x[i] + x[i + m];
        return (p[i - m] & p[i] & p[i + m]) != 0;
    });
    // x*[i+m] = 2 x[N-1] - x[2(N-1) - (i+m)] for i + m > N - 1.
    const Squares right = SumOfSquares(last - firstRight, [&](std::size_t k, double& d) {
        const std::size_t i = firstRight + k;
        const std::size_t source = 2 * last - (i + m);
        d = x[i - m] - 2 * x[i] + (2 * x[last] - x[source]);
        return (p[i - m] & p[i] & p[last] & p[source]) != 0;
    });
    return { left.Sum + direct.Sum + right.Sum, left.Terms + direct.Terms + right.Terms };
}

// Differences of the phases as given, scaled like the prepared values: those of the
// prepared values with the line put back, which saves reading the phases themselves.
Squares TimeErrorTerms(const View& v, std::size_t m, double slope)
{
    const double* x = v.Values;
    const std::uint8_t* p = v.Present;
    const double line = slope * static_cast<double>(m);
    return SumOfSquares(v.Size - m, [&](std::size_t i, double& d) {
        d = (x[i + m] - x[i]) + line;
        return (p[i] & p[i + m]) != 0;
    });
}

// The windows of m + 1 = w points that start in `Lanes` neighbouring blocks of w points
// from `first` on, `starts` windows a block (see MaximumTimeError). Each block's extremes
// are independent of the others', so the blocks go side by side: a running maximum waits
// on the one before it, and several in flight keep the processor busy meanwhile. `high`
// and `low` hold Lanes * w values. Without absent points among them (Clean) every window
// counts and none need be checked.
template <std::size_t Lanes, bool Clean>
void WindowBlocks(const View& v, std::size_t first, std::size_t w, std::size_t starts, double* high, double* low,
    double& widest, std::int64_t& windows)
{
    const double* x = v.Phases + first;
    const std::uint32_t* a = v.Absent + first;
    double runHigh[Lanes];
    double runLow[Lanes];
    for (std::size_t l = 0; l < Lanes; ++l)
        runHigh[l] = runLow[l] = x[l * w + w - 1];
    // Suffix extremes: high[l w + j] is the largest of block l's points j .. w-1.
    for (std::size_t j = w; j-- > 0;) {
        for (std::size_t l = 0; l < Lanes; ++l) {
            const double value = x[l * w + j];
            runHigh[l] = std::max(runHigh[l], value);
            runLow[l] = std::min(runLow[l], value);
            high[l * w + j] = runHigh[l];
            low[l * w + j] = runLow[l];
        }
    }
    // Prefix extremes of the block after each, starting from values neutral for them: no
    // suffix maximum of a block lies below the block's minimum, and so on.
    double prefixHigh[Lanes];
    double prefixLow[Lanes];
    double best[Lanes];
    std::int64_t counted[Lanes];
    for (std::size_t l = 0; l < Lanes; ++l) {
        prefixHigh[l] = low[l * w];
        prefixLow[l] = high[l * w];
        best[l] = 0;
        counted[l] = 0;
    }
    for (std::size_t j = 0; j < starts; ++j) {
        for (std::size_t l = 0; l < Lanes; ++l) {
            if (j > 0) {
                const double value = x[(l + 1) * w + j - 1];
                prefixHigh[l] = std::max(prefixHigh[l], value);
                prefixLow[l] = std::min(prefixLow[l], value);
            }
            const std::size_t start = l * w + j;
            const double range = std::max(high[start], prefixHigh[l]) - std::min(low[start], prefixLow[l]);
            if constexpr (Clean) {
                best[l] = std::max(best[l], range);
            } else {
                const bool counts = a[start + w] == a[start];
                best[l] = std::max(best[l], counts ? range : 0.0);
                counted[l] += counts ? 1 : 0;
            }
        }
    }
    if constexpr (Clean) {
        for (std::size_t l = 0; l < Lanes; ++l)
            counted[l] = static_cast<std::int64_t>(starts);
    }
    for (std::size_t l = 0; l < Lanes; ++l) {
        widest = std::max(widest, best[l]);
        windows += counted[l];
    }
}

// The largest max - min over the windows of m + 1 points that touch no absent point, by
// van Herk and Gil-Werman's method: cut the series into blocks of w = m + 1 points; a
// window starting at point j of a block is the block's points from j on and the next
// block's first j points, so its extremes are those of a suffix of the one and a prefix
// of the other. Three comparisons a point for each extreme at any m, and no branch that
// depends on the data: monotonic queues compare as little but mispredict their pops, and
// on a million points of noise ran five times slower.
RawDeviation MaximumTimeError(const View& v, std::size_t m)
{
    constexpr std::size_t Lanes = 4;
    const std::size_t size = v.Size;
    const std::size_t w = m + 1;
    const std::size_t lastStart = size - w; // windows start at 0 .. size - w
    // Groups of blocks whose every window lies within the series, then single blocks.
    const std::size_t groups = (lastStart + 1) / (Lanes * w);
    const auto high = std::make_unique_for_overwrite<double[]>(groups > 0 ? Lanes * w : w);
    const auto low = std::make_unique_for_overwrite<double[]>(groups > 0 ? Lanes * w : w);
    double widest = 0;
    std::int64_t windows = 0;
    std::size_t first = 0;
    // The windows starting in the blocks from `first` on, `blocks` of them, reach up to
    // point first + (blocks + 1) w - 2.
    const auto clean = [&](std::size_t first, std::size_t blocks) {
        return v.Absent[first + (blocks + 1) * w - 1] == v.Absent[first];
    };
    for (std::size_t g = 0; g < groups; ++g, first += Lanes * w) {
        if (clean(first, Lanes))
            WindowBlocks<Lanes, true>(v, first, w, w, high.get(), low.get(), widest, windows);
        else
            WindowBlocks<Lanes, false>(v, first, w, w, high.get(), low.get(), widest, windows);
    }
    for (; first <= lastStart; first += w)
        WindowBlocks<1, false>(v, first, w, std::min(w, lastStart + 1 - first), high.get(), low.get(), widest, windows);
    return Finite(widest, windows);
}

} // namespace

RawDeviation PhaseSeries::Estimate(StabilityStatistic statistic, std::size_t m) const
{
    const std::size_t size = Size();
    if (tau0_ == 0 || m == 0 || m >= size)
        return {};
    const double tau = static_cast<double>(m) * tau0_;
    const double factor = static_cast<double>(m);
    const View v { size, values_.get(), sums_.get(), absent_.get(), phases_.data(), present_.data() };
    switch (statistic) {
    case StabilityStatistic::Adev: {
        const Squares s = AllanTerms(v, m);
        if (s.Terms == 0)
            return {};
        const double rms = std::sqrt(s.Sum / (2 * static_cast<double>(s.Terms)));
        return Finite(std::ldexp(rms / tau, exponent_), s.Terms);
    }
    case StabilityStatistic::Mdev:
    case StabilityStatistic::Tdev: {
        const bool octave = std::has_single_bit(m);
        ModifiedMemo::Kept& kept = memo_->Octaves[static_cast<std::size_t>(std::countr_zero(m)) % 64];
        Squares s;
        bool known = false;
        if (octave) {
            const std::lock_guard lock(memo_->Lock);
            if (kept.Done) {
                s = { kept.Sum, kept.Terms };
                known = true;
            }
        }
        if (!known) {
            s = ModifiedAllanTerms(v, m);
            if (octave) {
                const std::lock_guard lock(memo_->Lock);
                kept = { true, s.Sum, s.Terms };
            }
        }
        if (s.Terms == 0)
            return {};
        const double rms = std::sqrt(s.Sum / (2 * static_cast<double>(s.Terms))) / factor;
        if (statistic == StabilityStatistic::Mdev)
            return Finite(std::ldexp(rms / tau, exponent_), s.Terms);
        return Finite(std::ldexp(rms / std::sqrt(3.0), exponent_), s.Terms);
    }
    case StabilityStatistic::Hdev:
    case StabilityStatistic::Ohdev: {
        const Squares s = HadamardTerms(v, m, statistic == StabilityStatistic::Hdev ? m : 1);
        if (s.Terms == 0)
            return {};
        const double rms = std::sqrt(s.Sum / (6 * static_cast<double>(s.Terms)));
        return Finite(std::ldexp(rms / tau, exponent_), s.Terms);
    }
    case StabilityStatistic::Totdev: {
        if (2 * m > size - 1)
            return {};
        const Squares s = TotalTerms(v, m);
        if (s.Terms == 0)
            return {};
        const double rms = std::sqrt(s.Sum / (2 * static_cast<double>(s.Terms)));
        return Finite(std::ldexp(rms / tau, exponent_), s.Terms);
    }
    case StabilityStatistic::Mtie:
        return MaximumTimeError(v, m);
    case StabilityStatistic::TieRms: {
        const Squares s = TimeErrorTerms(v, m, slope_);
        if (s.Terms == 0)
            return {};
        const double rms = std::sqrt(s.Sum / static_cast<double>(s.Terms));
        return Finite(std::ldexp(rms, exponent_), s.Terms);
    }
    }
    return {};
}

std::size_t LargestOctaveFactor(StabilityStatistic statistic, std::size_t size)
{
    const std::size_t least = static_cast<std::size_t>(MinStabilityTerms);
    // The largest m allowed by the count of terms on `size` points without gaps.
    std::size_t largest = 0;
    switch (statistic) {
    case StabilityStatistic::Adev: // N - 2m terms
        largest = size >= least + 2 ? (size - least) / 2 : 0;
        break;
    case StabilityStatistic::Mdev: // N - 3m + 1 terms
    case StabilityStatistic::Tdev:
        largest = size >= least + 2 ? (size - (least - 1)) / 3 : 0;
        break;
    case StabilityStatistic::Ohdev: // N - 3m terms
        largest = size >= least + 3 ? (size - least) / 3 : 0;
        break;
    case StabilityStatistic::Hdev: // floor((N - 1) / m) - 2 terms
        largest = size >= least + 3 ? (size - 1) / (least + 2) : 0;
        break;
    case StabilityStatistic::Totdev: // N - 2 terms, 2m <= N - 1
        largest = size >= least + 2 ? (size - 1) / 2 : 0;
        break;
    case StabilityStatistic::Mtie: // N - m windows or terms
    case StabilityStatistic::TieRms:
        largest = size >= least + 1 ? size - least : 0;
        break;
    }
    return FloorPowerOfTwo(largest);
}
