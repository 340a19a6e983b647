#include "analysis/ClockStability.h"

#include "analysis/ChiSquared.h"
#include "analysis/DegreesOfFreedom.h"
#include "analysis/NoiseIdentification.h"
#include "analysis/StabilityEstimators.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>

namespace {

// The length of a gap-free series that gives `terms` terms of the statistic at m: the
// points the degrees of freedom rest on. Terms across a gap are left out, so a series
// with gaps counts as the shorter series its counted terms would fill.
std::size_t EquivalentLength(StabilityStatistic statistic, std::size_t m, std::int64_t terms)
{
    const auto n = static_cast<std::size_t>(std::max<std::int64_t>(terms, 0));
    switch (statistic) {
    case StabilityStatistic::Adev:
        return n + 2 * m;
    case StabilityStatistic::Mdev:
    case StabilityStatistic::Tdev:
        return n + 3 * m - 1;
    case StabilityStatistic::Hdev: // one term every m points
        return n * m + 3 * m;
    case StabilityStatistic::Ohdev:
        return n + 3 * m;
    case StabilityStatistic::Totdev: // every point but the two ends has a term
        return n + 2;
    case StabilityStatistic::Mtie:
    case StabilityStatistic::TieRms:
        return n + m;
    }
    return n;
}

// The degrees of freedom of a statistic at m, counting measured samples only. A grid
// finer than the measurements (irregular polling filled in by interpolation) has more
// points than independent values; such a series counts as one of the measured density:
// its length and its averaging factor both scaled by measured / present points, so that
// the interval is never narrower than that of regular samples of the same number.
double StabilityEdf(StabilityStatistic statistic, int alpha, std::size_t m, std::int64_t terms, double density)
{
    const double length = static_cast<double>(EquivalentLength(statistic, m, terms)) * density;
    const double factor = std::max(1.0, std::round(static_cast<double>(m) * density));
    if (!(length >= 1))
        return std::numeric_limits<double>::quiet_NaN();
    return EquivalentDegreesOfFreedom(
        statistic, alpha, static_cast<std::size_t>(factor), static_cast<std::size_t>(std::floor(length)));
}

// The Hadamard family tells noise by up to three differences, the Allan family by two.
StabilityStatistic NoiseFamily(StabilityStatistic statistic)
{
    return statistic == StabilityStatistic::Hdev || statistic == StabilityStatistic::Ohdev ? StabilityStatistic::Ohdev
                                                                                            : StabilityStatistic::Adev;
}

ClockStability EstimateOnGrid(PhaseGrid grid, const StabilityOptions& options)
{
    ClockStability result;
    if (!(grid.Tau0 > 0) || !std::isfinite(grid.Tau0) || grid.Phase.empty())
        return result;
    result.Tau0 = grid.Tau0;
    const std::size_t measured = grid.MeasuredSamples;
    const PhaseSeries series(std::move(grid));
    const std::span<const std::uint8_t> present = series.Present();
    const auto presentPoints = static_cast<std::size_t>(std::count(present.begin(), present.end(), std::uint8_t { 1 }));
    const double density = presentPoints > 0 && measured > 0 && measured < presentPoints
        ? static_cast<double>(measured) / static_cast<double>(presentPoints)
        : 1.0;

    // The noise type at each averaging factor, told once per family.
    std::map<std::pair<StabilityStatistic, std::size_t>, std::optional<int>> noise;
    const auto noiseAt = [&](StabilityStatistic family, std::size_t m) {
        const auto key = std::make_pair(family, m);
        const auto known = noise.find(key);
        if (known != noise.end())
            return known->second;
        const std::optional<int> alpha = IdentifyNoise(series.Phases(), present, m, family);
        noise.emplace(key, alpha);
        return alpha;
    };

    for (const StabilityStatistic statistic : AllStabilityStatistics) {
        if (!options.Wanted[static_cast<std::size_t>(statistic)])
            continue;
        std::vector<StabilityPoint>& curve = result.Curves[static_cast<std::size_t>(statistic)];
        const std::size_t largest = LargestOctaveFactor(statistic, series.Size());
        for (std::size_t m = 1; m <= largest && m > 0; m *= 2) {
            const RawDeviation raw = series.Estimate(statistic, m);
            if (raw.Terms < MinStabilityTerms || !std::isfinite(raw.Value))
                continue;
            StabilityPoint point;
            point.TauSeconds = static_cast<double>(m) * series.Tau0();
            point.Deviation = raw.Value;
            point.Terms = raw.Terms;
            point.Alpha = noiseAt(NoiseFamily(statistic), m);
            if (HasConfidenceInterval(statistic) && point.Alpha) {
                const double edf = StabilityEdf(statistic, *point.Alpha, m, raw.Terms, density);
                if (const auto interval = ChiSquaredInterval(point.Deviation, edf, options.Confidence)) {
                    if (std::isfinite(interval->first) && std::isfinite(interval->second)) {
                        point.Low = interval->first;
                        point.High = interval->second;
                        point.Edf = edf;
                    }
                }
            }
            if (std::isfinite(point.TauSeconds))
                curve.push_back(point);
        }
    }
    return result;
}

} // namespace

ClockStability EstimateClockStability(const PhaseGrid& grid, const StabilityOptions& options)
{
    return EstimateOnGrid(grid, options);
}

ClockStability EstimateClockStability(
    std::span<const double> dayNumbers, std::span<const double> phases, const StabilityOptions& options)
{
    return EstimateOnGrid(SamplePhaseOnGrid(dayNumbers, phases), options);
}
