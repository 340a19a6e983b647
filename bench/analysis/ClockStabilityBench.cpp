// A million loop offsets 16 s apart (about six months), white phase noise on a slow
// wander, with a missing hour now and then: the grid, then every stability statistic at
// every octave of tau with its interval and noise type, the bare estimators together and
// each on its own; and the percentile summary of the same offsets.

#include "analysis/ClockStability.h"
#include "analysis/PercentileSummary.h"
#include "analysis/PhaseGrid.h"
#include "analysis/StabilityEstimators.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t Samples = 1000000;

class Noise
{
public:
    double Uniform()
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state >> 11) / 9007199254740992.0;
    }
    double Centred() { return Uniform() - 0.5; }

private:
    std::uint64_t state = 20200419;
};

struct Series
{
    std::vector<double> Days;
    std::vector<double> Offsets;
};

const Series& Offsets()
{
    static const Series series = [] {
        Series s;
        Noise noise;
        double wander = 0;
        double seconds = 0;
        for (std::int64_t i = 0; i < Samples; ++i) {
            // Every 20,000 samples the daemon was down for an hour.
            seconds += i % 20000 == 0 && i > 0 ? 3600 : 16;
            wander += 1e-7 * noise.Centred();
            s.Days.push_back(60000 + seconds / 86400);
            s.Offsets.push_back(wander + 1e-5 * noise.Centred());
        }
        return s;
    }();
    return series;
}

// What the stability page asks for: the grid, then every statistic at every octave tau
// with its noise type, degrees of freedom and interval. The goal is 0.3 s on one core.
void BM_Stability(benchmark::State& state)
{
    const Series& s = Offsets();
    std::size_t points = 0;
    std::size_t intervals = 0;
    for (auto _ : state) {
        const ClockStability result = EstimateClockStability(s.Days, s.Offsets);
        points = 0;
        intervals = 0;
        for (const auto& curve : result.Curves)
            for (const StabilityPoint& point : curve) {
                ++points;
                intervals += point.HasInterval() ? 1 : 0;
            }
        benchmark::DoNotOptimize(result);
    }
    state.counters["points"] = static_cast<double>(points);
    state.counters["intervals"] = static_cast<double>(intervals);
}
BENCHMARK(BM_Stability)->Unit(benchmark::kMillisecond);

void BM_StabilityOnGrid(benchmark::State& state)
{
    const Series& s = Offsets();
    const PhaseGrid grid = SamplePhaseOnGrid(s.Days, s.Offsets);
    for (auto _ : state)
        benchmark::DoNotOptimize(EstimateClockStability(grid));
}
BENCHMARK(BM_StabilityOnGrid)->Unit(benchmark::kMillisecond);

// The preparation once, then all eight statistics at all their octaves.
void BM_AllStatistics(benchmark::State& state)
{
    const Series& s = Offsets();
    const PhaseGrid grid = SamplePhaseOnGrid(s.Days, s.Offsets);
    std::size_t estimates = 0;
    for (auto _ : state) {
        const PhaseSeries series(grid);
        estimates = 0;
        for (StabilityStatistic statistic : AllStabilityStatistics) {
            const std::size_t largest = LargestOctaveFactor(statistic, series.Size());
            for (std::size_t m = 1; m != 0 && m <= largest; m *= 2) {
                benchmark::DoNotOptimize(series.Estimate(statistic, m));
                ++estimates;
            }
        }
    }
    state.counters["estimates"] = static_cast<double>(estimates);
}
BENCHMARK(BM_AllStatistics)->Unit(benchmark::kMillisecond);

// One statistic at all its octaves on a series prepared beforehand (afresh each time, since
// a series keeps the MDEV sums for TDEV).
void BM_OneStatistic(benchmark::State& state)
{
    const Series& s = Offsets();
    const PhaseGrid grid = SamplePhaseOnGrid(s.Days, s.Offsets);
    const auto statistic = static_cast<StabilityStatistic>(state.range(0));
    state.SetLabel(std::string(StabilityStatisticName(statistic)));
    for (auto _ : state) {
        state.PauseTiming();
        const PhaseSeries series(grid);
        state.ResumeTiming();
        const std::size_t largest = LargestOctaveFactor(statistic, series.Size());
        for (std::size_t m = 1; m != 0 && m <= largest; m *= 2)
            benchmark::DoNotOptimize(series.Estimate(statistic, m));
    }
}
BENCHMARK(BM_OneStatistic)->DenseRange(0, StabilityStatisticCount - 1)->Unit(benchmark::kMillisecond);

void BM_PercentileSummary(benchmark::State& state)
{
    const Series& s = Offsets();
    for (auto _ : state)
        benchmark::DoNotOptimize(SummarisePercentiles(s.Offsets));
}
BENCHMARK(BM_PercentileSummary)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
