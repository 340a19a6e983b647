#pragma once

#include "analysis/PhaseGrid.h"
#include "analysis/StabilityEstimators.h"
#include "analysis/StabilityStatistic.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

// One averaging time of a stability statistic.
struct StabilityPoint
{
    double TauSeconds = 0;
    double Deviation = 0; // dimensionless, or seconds for TDEV, MTIE and TIE rms
    // The confidence interval from chi-squared with Edf degrees of freedom; not a number
    // where there is none (MTIE, TIE rms, or too little data for one).
    double Low = std::numeric_limits<double>::quiet_NaN();
    double High = std::numeric_limits<double>::quiet_NaN();
    double Edf = std::numeric_limits<double>::quiet_NaN();
    std::int64_t Terms = 0; // the terms (MTIE: windows) that touched no gap
    // The dominant power-law noise at this tau (2 white PM ... -2 random-walk FM), where
    // it could be told.
    std::optional<int> Alpha;

    bool HasInterval() const { return std::isfinite(Low) && std::isfinite(High); }
};

// What to estimate.
struct StabilityOptions
{
    // The probability that the interval holds the true deviation: 0.683 (one sigma of a
    // normal distribution, as the field's tables quote) or 0.95.
    double Confidence = 0.683;
    // The statistics wanted, by StabilityStatistic; the others stay empty.
    std::array<bool, StabilityStatisticCount> Wanted { true, true, true, true, true, true, true, true };
};

// The statistics of a phase series at the averaging times tau = m * Tau0 for
// m = 1, 2, 4, 8 ..., each in increasing tau with finite values only.
struct ClockStability
{
    double Tau0 = 0; // seconds; 0 when the series had no grid
    std::array<std::vector<StabilityPoint>, StabilityStatisticCount> Curves;

    const std::vector<StabilityPoint>& Of(StabilityStatistic statistic) const
    {
        return Curves[static_cast<std::size_t>(statistic)];
    }
    bool Empty() const
    {
        for (const auto& curve : Curves)
            if (!curve.empty())
                return false;
        return true;
    }
};

// The estimates on a grid. Terms touching an absent grid point are left out and n counts
// only those that count. The degrees of freedom of an interval count measured samples,
// never interpolated grid points: where the grid holds more points than were measured,
// the estimate is taken to rest on as many independent points as were measured (see
// StabilityEdf in the source).
ClockStability EstimateClockStability(const PhaseGrid& grid, const StabilityOptions& options = {});

// SamplePhaseOnGrid followed by EstimateClockStability: day numbers (days) and phases
// (seconds), e.g. the loop offsets of the loop statistics.
ClockStability EstimateClockStability(
    std::span<const double> dayNumbers, std::span<const double> phases, const StabilityOptions& options = {});
