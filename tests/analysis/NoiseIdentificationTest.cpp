#include "StableTable.h"
#include "analysis/NoiseIdentification.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr double Nan = std::numeric_limits<double>::quiet_NaN();

// Deterministic noise without any library: a 64-bit linear congruential generator and
// Box-Muller for normal deviates.
class Noise
{
public:
    explicit Noise(std::uint64_t seed)
        : state(seed)
    { }
    double Uniform()
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return (static_cast<double>(state >> 11) + 0.5) / 9007199254740992.0;
    }
    double Normal()
    {
        const double r = std::sqrt(-2 * std::log(Uniform()));
        return r * std::cos(6.283185307179586 * Uniform());
    }

private:
    std::uint64_t state;
};

// Phase with the power-law noise alpha: white Gaussian noise fractionally integrated by
// the Kasdin-Walter filter h0 = 1, hk = h(k-1) (k - 1 + d) / k, d = (2 - alpha) / 2 (phase
// spectrum f^(alpha - 2)), by direct convolution.
std::vector<double> PowerLawPhase(int alpha, std::size_t count, std::uint64_t seed)
{
    const double d = (2.0 - alpha) / 2;
    std::vector<double> h(count);
    h[0] = 1;
    for (std::size_t k = 1; k < count; ++k)
        h[k] = h[k - 1] * (static_cast<double>(k) - 1 + d) / static_cast<double>(k);
    Noise noise(seed);
    std::vector<double> white(count);
    for (double& w : white)
        w = noise.Normal();
    std::vector<double> x(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
        double sum = 0;
        for (std::size_t k = 0; k <= i; ++k)
            sum += h[k] * white[i - k];
        x[i] = sum;
    }
    return x;
}

std::vector<std::uint8_t> AllPresent(std::size_t count)
{
    return std::vector<std::uint8_t>(count, 1);
}

struct PublishedTable
{
    StabilityStatistic Statistic;
    const char* File;
};

// The published tables for PHASE.DAT give a noise type per tau; ours agrees at every one,
// through the autocorrelation (up to m = 32, 32 or more decimated points) and B1 beyond.
TEST(NoiseIdentification, MatchesThePublishedTablesForPhaseDat)
{
    const std::vector<double> phases = stable_table::ReadPhases();
    const std::vector<std::uint8_t> present = AllPresent(phases.size());
    const std::vector<PublishedTable> tables { { StabilityStatistic::Adev, "phase_dat_oadev_octave.txt" },
        { StabilityStatistic::Mdev, "phase_dat_mdev_octave.txt" },
        { StabilityStatistic::Tdev, "phase_dat_tdev_octave.txt" },
        { StabilityStatistic::Hdev, "phase_dat_hdev_octave.txt" },
        { StabilityStatistic::Ohdev, "phase_dat_ohdev_octave.txt" },
        { StabilityStatistic::Totdev, "phase_dat_totdev_octave.txt" } };
    for (const PublishedTable& table : tables) {
        const std::vector<stable_table::Row> rows = stable_table::ReadTable(table.File);
        ASSERT_FALSE(rows.empty()) << table.File;
        for (const stable_table::Row& row : rows)
            EXPECT_EQ(IdentifyNoise(phases, present, row.M, table.Statistic), row.Alpha)
                << table.File << " m=" << row.M;
    }
}

// The largest m at which the decimated phase still shows the noise it was made with.
// Decimating flicker PM by m folds white PM into it that grows with ln m, until the
// autocorrelation sees white PM (at 4096 points from about m = 16); decimated flicker FM
// tends to a lag-1 delta of about -0.28 after two differences, a hair past the -0.25 that
// tells it from random-walk FM, so there it needs many more points to be sure. The three
// other noises keep their delta at any m and are found wherever there are enough points.
std::size_t LargestFactor(int alpha, std::size_t count)
{
    return alpha == FlickerPm || alpha == FlickerFm ? count / 512 : count / MinAutocorrelationPoints;
}

// Each generated noise is found at nearly every tau where it can be, by the Allan and the
// Hadamard families alike.
TEST(NoiseIdentification, FindsGeneratedPowerLawNoise)
{
    constexpr std::size_t count = 4096;
    const std::vector<std::uint8_t> present = AllPresent(count);
    for (int alpha = -2; alpha <= 2; ++alpha) {
        const std::vector<double> phases = PowerLawPhase(alpha, count, 12345 + static_cast<std::uint64_t>(alpha + 2));
        for (StabilityStatistic statistic : { StabilityStatistic::Adev, StabilityStatistic::Hdev }) {
            int taus = 0;
            int found = 0;
            std::string misses;
            for (std::size_t m = 1; m <= LargestFactor(alpha, count); m *= 2) {
                ++taus;
                const std::optional<int> got = IdentifyNoise(phases, present, m, statistic);
                if (got == alpha)
                    ++found;
                else
                    misses += " m=" + std::to_string(m) + ":" + (got ? std::to_string(*got) : "none");
            }
            EXPECT_GE(taus, 4);
            EXPECT_GE(found, taus - 1) << NoiseTypeName(alpha) << " " << StabilityStatisticName(statistic) << misses;
        }
    }
}

// With 16 decimated points B1 and R(n) decide. R(n) reads every point, so the PM noises
// come out well; B1 on 15 frequencies scatters, so the FM noises are asked only to land
// within one type of the truth, as they do for most seeds.
TEST(NoiseIdentification, FewPointsByB1AndRn)
{
    constexpr std::size_t count = 2048;
    constexpr std::size_t m = 128;
    constexpr int seeds = 5;
    const std::vector<std::uint8_t> present = AllPresent(count);
    for (int alpha = -2; alpha <= 2; ++alpha) {
        int exact = 0;
        int near = 0;
        std::string got;
        for (int seed = 0; seed < seeds; ++seed) {
            const std::vector<double> phases = PowerLawPhase(
                alpha, count, 4000 + 31 * static_cast<std::uint64_t>(seed) + static_cast<std::uint64_t>(alpha + 2));
            const std::optional<int> found = IdentifyNoise(phases, present, m, StabilityStatistic::Adev);
            ASSERT_TRUE(found.has_value()) << NoiseTypeName(alpha) << " seed " << seed;
            exact += *found == alpha ? 1 : 0;
            near += std::abs(*found - alpha) <= 1 ? 1 : 0;
            got += " " + std::to_string(*found);
        }
        if (alpha >= WhiteFm)
            EXPECT_GE(exact, seeds - 1) << NoiseTypeName(alpha) << ":" << got;
        else
            EXPECT_GE(near, seeds - 1) << NoiseTypeName(alpha) << ":" << got;
    }
}

// Absent points hold garbage that must never be read, and the pairs around them are left
// out: the noise is still found with a tenth of the grid missing.
TEST(NoiseIdentification, LeavesOutAbsentPoints)
{
    constexpr std::size_t count = 4096;
    for (int alpha = -2; alpha <= 2; ++alpha) {
        std::vector<double> phases = PowerLawPhase(alpha, count, 777 + static_cast<std::uint64_t>(alpha + 2));
        std::vector<std::uint8_t> present = AllPresent(count);
        for (std::size_t k = 0; k < count; ++k) {
            if (k % 37 == 5 || (k >= 1000 && k < 1200)) {
                present[k] = 0;
                phases[k] = k % 2 == 0 ? 1e300 : Nan;
            }
        }
        int taus = 0;
        int found = 0;
        std::string misses;
        for (std::size_t m = 1; m <= std::min<std::size_t>(64, LargestFactor(alpha, count)); m *= 2) {
            ++taus;
            const std::optional<int> got = IdentifyNoise(phases, present, m, StabilityStatistic::Mdev);
            if (got == alpha)
                ++found;
            else
                misses += " m=" + std::to_string(m) + ":" + (got ? std::to_string(*got) : "none");
        }
        EXPECT_GE(found, taus - 1) << NoiseTypeName(alpha) << misses;
    }
}

// The scale of the phase does not matter: a series scaled to near the largest double (or
// to the smallest normal ones) has the noise type it had.
TEST(NoiseIdentification, IndependentOfScale)
{
    const std::vector<double> phases = PowerLawPhase(-1, 1024, 99);
    const std::vector<std::uint8_t> present = AllPresent(phases.size());
    for (double scale : { 1e-300, 1e-9, 1e300 }) {
        std::vector<double> scaled = phases;
        for (double& x : scaled)
            x *= scale;
        for (std::size_t m : { std::size_t { 1 }, std::size_t { 8 }, std::size_t { 64 } })
            EXPECT_EQ(IdentifyNoise(scaled, present, m, StabilityStatistic::Adev),
                IdentifyNoise(phases, present, m, StabilityStatistic::Adev))
                << scale << " m=" << m;
    }
}

// Whatever the noise, the result is a type every statistic can take: even where the
// Hadamard family's third difference points below random-walk FM.
TEST(NoiseIdentification, ClampedToTheTypesTheStatisticsTake)
{
    // Flicker walk FM, redder than anything the statistics model.
    const std::vector<double> phases = PowerLawPhase(-3, 2048, 5);
    const std::vector<std::uint8_t> present = AllPresent(phases.size());
    for (StabilityStatistic statistic : { StabilityStatistic::Adev, StabilityStatistic::Hdev }) {
        for (std::size_t m = 1; m <= 512; m *= 2) {
            const std::optional<int> got = IdentifyNoise(phases, present, m, statistic);
            ASSERT_TRUE(got.has_value()) << m;
            EXPECT_EQ(*got, RandomWalkFm) << StabilityStatisticName(statistic) << " m=" << m;
        }
    }
}

TEST(NoiseIdentification, NothingFromSeriesWithoutNoise)
{
    struct Case
    {
        const char* Name;
        std::vector<double> Phases;
        std::vector<std::uint8_t> Present;
        std::vector<std::size_t> Factors;
    };
    const std::vector<std::size_t> all { 1, 2, 16, 64 };
    std::vector<Case> cases;
    cases.push_back({ "empty", {}, {}, all });
    cases.push_back({ "one sample", { 1.5 }, { 1 }, all });
    cases.push_back({ "three samples", { 1, 2, 4 }, { 1, 1, 1 }, all });
    cases.push_back({ "all absent", std::vector<double>(500, 1.0), std::vector<std::uint8_t>(500, 0), all });
    cases.push_back({ "constant", std::vector<double>(500, 3.25e-3), AllPresent(500), all });
    cases.push_back({ "constant and huge", std::vector<double>(500, 1e308), AllPresent(500), all });
    cases.push_back({ "all NaN", std::vector<double>(500, Nan), AllPresent(500), all });
    std::vector<double> line(500);
    std::vector<double> parabola(500);
    for (std::size_t k = 0; k < 500; ++k) {
        line[k] = 1e-3 + 2.5e-7 * static_cast<double>(k);
        parabola[k] = 7 - 0.1 * static_cast<double>(k) + 3e-5 * static_cast<double>(k * k);
    }
    cases.push_back({ "straight line", line, AllPresent(500), all });
    // Only where the autocorrelation reads it: B1, on a few points, takes a drift for
    // random-walk FM, which from so few points it cannot be told from.
    cases.push_back({ "parabola", parabola, AllPresent(500), { 1, 2, 16 } });
    // Every other point absent: decimating by 2 from 0 keeps none.
    std::vector<std::uint8_t> alternate(500);
    for (std::size_t k = 0; k < 500; ++k)
        alternate[k] = static_cast<std::uint8_t>(k % 2);
    cases.push_back({ "none on the decimated grid", PowerLawPhase(0, 500, 3), alternate, { 2, 16, 64 } });
    for (const Case& c : cases) {
        for (StabilityStatistic statistic : AllStabilityStatistics) {
            for (std::size_t m : c.Factors)
                EXPECT_FALSE(IdentifyNoise(c.Phases, c.Present, m, statistic))
                    << c.Name << " " << StabilityStatisticName(statistic) << " m=" << m;
        }
    }
}

TEST(NoiseIdentification, NothingForTimeErrorsOrAFactorOfZero)
{
    const std::vector<double> phases = PowerLawPhase(0, 512, 11);
    const std::vector<std::uint8_t> present = AllPresent(phases.size());
    EXPECT_FALSE(IdentifyNoise(phases, present, 4, StabilityStatistic::Mtie));
    EXPECT_FALSE(IdentifyNoise(phases, present, 4, StabilityStatistic::TieRms));
    EXPECT_FALSE(IdentifyNoise(phases, present, 0, StabilityStatistic::Adev));
    EXPECT_FALSE(IdentifyNoise(phases, present, 1000, StabilityStatistic::Adev));
    // The shorter span rules: presence for only 3 points is too little.
    EXPECT_FALSE(IdentifyNoise(phases, std::vector<std::uint8_t>(3, 1), 1, StabilityStatistic::Adev));
}

TEST(NoiseIdentification, TypeNames)
{
    EXPECT_EQ(NoiseTypeName(2), "white PM");
    EXPECT_EQ(NoiseTypeName(1), "flicker PM");
    EXPECT_EQ(NoiseTypeName(0), "white FM");
    EXPECT_EQ(NoiseTypeName(-1), "flicker FM");
    EXPECT_EQ(NoiseTypeName(-2), "random-walk FM");
    EXPECT_EQ(NoiseTypeName(3), "");
    EXPECT_EQ(NoiseTypeName(-3), "");
}

} // namespace
