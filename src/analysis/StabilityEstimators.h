#pragma once

#include "analysis/PhaseGrid.h"
#include "analysis/StabilityStatistic.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// An averaging time with fewer terms than this is left out: its estimate means little.
inline constexpr std::int64_t MinStabilityTerms = 4;

// One statistic at one averaging time, before any confidence interval: a deviation
// (dimensionless) or, for TDEV, MTIE and TIE rms, a time in seconds. Terms is the number
// of terms (MTIE: windows) that touched no absent point; 0 means there is no estimate,
// either because no term counts or because the value does not fit a double. Value is
// always finite. Estimates on fewer than MinStabilityTerms terms are given too: the caller
// decides what to list.
struct RawDeviation
{
    double Value = 0;
    std::int64_t Terms = 0;
};

// A phase grid prepared once for every statistic at every averaging factor m
// (tau = m * Tau0). With x the grid's phases, N its size and tau = m * Tau0:
//   ADEV^2   = sum_i (x[i+2m] - 2 x[i+m] + x[i])^2 / (2 tau^2 n),             every i
//   MDEV^2   = sum_j (sum_{i=j}^{j+m-1} (x[i+2m] - 2 x[i+m] + x[i]))^2 / (2 m^2 tau^2 n)
//   TDEV     = tau / sqrt(3) * MDEV
//   OHDEV^2  = sum_i (x[i+3m] - 3 x[i+2m] + 3 x[i+m] - x[i])^2 / (6 tau^2 n),  every i
//   HDEV^2   = the same sum over i = 0, m, 2m ... only
//   TOTDEV^2 = sum_{i=1}^{N-2} (x*[i-m] - 2 x[i] + x*[i+m])^2 / (2 tau^2 n), where x* is x
//              reflected about both end points (x*[-j] = 2 x[0] - x[j],
//              x*[N-1+j] = 2 x[N-1] - x[N-1-j]), for 2m <= N - 1
//   MTIE     = the largest max - min of the phase over windows of m + 1 points
//   TIE rms  = sqrt(sum_i (x[i+m] - x[i])^2 / n)
// A term (an MTIE window) counts only if every point it reads is present, a reflected
// point reading both its end point and its source; n is the number of terms that count.
// (MDEV reads every point of j .. j+3m-1.) A grid point whose phase is not finite counts
// as absent. Every statistic costs O(N) at any m (HDEV O(N / m)); the MDEV sums at the
// octaves are kept, so TDEV at an octave after MDEV (or the other way) costs nothing.
// ADEV, MDEV and TDEV are summed in order, to the bit as they always were; the new
// statistics' squares in four interleaved parts, which keeps the additions from waiting
// on one another.
class PhaseSeries
{
public:
    explicit PhaseSeries(PhaseGrid grid);
    PhaseSeries(PhaseSeries&&) noexcept;
    PhaseSeries& operator=(PhaseSeries&&) noexcept;
    ~PhaseSeries();

    double Tau0() const { return tau0_; } // 0 when the grid had no usable step
    std::size_t Size() const { return phases_.size(); }
    // The phases in seconds as given, 0 at absent points.
    std::span<const double> Phases() const { return phases_; }
    std::span<const std::uint8_t> Present() const { return present_; }

    RawDeviation Estimate(StabilityStatistic statistic, std::size_t m) const;

private:
    double tau0_ = 0;
    int exponent_ = 0; // the prepared values are the phases times 2^-exponent
    double slope_ = 0; // of the line taken off, in scaled phase a grid step
    std::vector<double> phases_;
    std::vector<std::uint8_t> present_;
    // The phases scaled by 2^-exponent, least-squares line taken off (absent points 0).
    std::unique_ptr<double[]> values_;
    std::unique_ptr<double[]> sums_; // sums[k] = values[0] + ... + values[k-1]
    std::unique_ptr<std::uint32_t[]> absent_; // absent[k] = absent points among 0 .. k-1
    struct ModifiedMemo;
    std::unique_ptr<ModifiedMemo> memo_; // the last MDEV sum, for TDEV at the same m
};

// The largest octave m (1, 2, 4, ...) at which `statistic` may be listed on `size` points:
// the largest power of two at which a grid without gaps gives at least MinStabilityTerms
// terms (TOTDEV: N - 2 terms, with 2m <= N - 1). 0 when there is none.
std::size_t LargestOctaveFactor(StabilityStatistic statistic, std::size_t size);
