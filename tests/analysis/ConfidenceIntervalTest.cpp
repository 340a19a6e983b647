#include "StableTable.h"
#include "analysis/ChiSquared.h"
#include "analysis/DegreesOfFreedom.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double Nan = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

struct PublishedTable
{
    StabilityStatistic Statistic;
    const char* File;
    std::size_t Rows;
};

// Each row's deviation and noise type, through our edf and chi-squared quantiles, give
// the published bounds. The tables print five digits and were made with a chi-squared
// routine of their own: our bounds sit within about 5e-4 of theirs, a hair wider.
TEST(ConfidenceInterval, MatchesThePublishedTablesForPhaseDat)
{
    const std::vector<PublishedTable> tables { { StabilityStatistic::Adev, "phase_dat_oadev_octave.txt", 8 },
        { StabilityStatistic::Mdev, "phase_dat_mdev_octave.txt", 8 },
        { StabilityStatistic::Tdev, "phase_dat_tdev_octave.txt", 8 },
        { StabilityStatistic::Hdev, "phase_dat_hdev_octave.txt", 8 },
        { StabilityStatistic::Ohdev, "phase_dat_ohdev_octave.txt", 8 },
        { StabilityStatistic::Totdev, "phase_dat_totdev_octave.txt", 9 } };
    const std::size_t points = stable_table::ReadPhases().size();
    ASSERT_EQ(points, 1001u);
    for (const PublishedTable& table : tables) {
        const std::vector<stable_table::Row> rows = stable_table::ReadTable(table.File);
        ASSERT_EQ(rows.size(), table.Rows) << table.File;
        for (const stable_table::Row& row : rows) {
            const double edf = EquivalentDegreesOfFreedom(table.Statistic, row.Alpha, row.M, points);
            const auto interval = ChiSquaredInterval(row.Deviation, edf, 0.683);
            ASSERT_TRUE(interval.has_value()) << table.File << " m=" << row.M;
            EXPECT_NEAR(interval->first / row.Low, 1, 1e-3) << table.File << " m=" << row.M << " edf " << edf;
            EXPECT_NEAR(interval->second / row.High, 1, 1e-3) << table.File << " m=" << row.M << " edf " << edf;
        }
    }
}

struct Quantile
{
    double P;
    double Dof;
    double Expected;
};

// Published table values (to their few digits), closed forms (dof 2: -2 ln(1 - p); dof 1
// at one sigma: 1) and, beyond the tables, values checked to 1e-15 in 40-digit arithmetic.
TEST(ChiSquared, QuantilesAtKnownPoints)
{
    const std::vector<Quantile> cases {
        { 0.975, 1, 5.0238861873148889562 },
        { 0.025, 1, 0.00098206911717525591234 },
        { 0.6826894921370859, 1, 1.0 },
        { 0.5, 2, 1.3862943611198906188 },
        { 0.975, 2, 7.3777589082278726057 },
        { 0.5, 4, 3.3566939800333213068 },
        { 0.025, 10, 3.2469727802368410762 },
        { 0.975, 10, 20.483177350807396552 },
        { 0.975, 100, 129.56119718583659271 },
        { 0.5, 1000, 999.33341240338096875 },
        { 0.025, 0.1, 1.0631323779828562112e-32 },
        { 0.8415, 0.1, 0.037725713076615221745 },
        { 0.975, 0.1, 1.1343475235077175441 },
        { 0.1585, 1e5, 99552.501717643581718 },
        { 0.025, 1e7, 9991236.6690538947637 },
        { 0.975, 1e7, 10008767.119557811682 },
    };
    for (const Quantile& q : cases)
        EXPECT_NEAR(ChiSquaredQuantile(q.P, q.Dof) / q.Expected, 1, 1e-9) << "p=" << q.P << " dof=" << q.Dof;
}

TEST(ChiSquared, QuantilesRiseWithPAndStayFiniteOverTheWholeRange)
{
    for (double dof : { 0.1, 0.5, 1.0, 3.7, 42.0, 1234.5, 1e6, 1e7, 1e9 }) {
        double previous = 0;
        for (double p : { 1e-10, 0.001, 0.1585, 0.5, 0.8415, 0.999, 1 - 1e-10 }) {
            const double x = ChiSquaredQuantile(p, dof);
            ASSERT_TRUE(std::isfinite(x)) << "p=" << p << " dof=" << dof;
            EXPECT_GE(x, previous) << "p=" << p << " dof=" << dof;
            previous = x;
        }
    }
}

TEST(ChiSquared, BadArgumentsGiveNan)
{
    for (double p : { 0.0, 1.0, -0.5, 1.5, Nan })
        EXPECT_TRUE(std::isnan(ChiSquaredQuantile(p, 10))) << p;
    for (double dof : { 0.0, -1.0, Nan, Inf })
        EXPECT_TRUE(std::isnan(ChiSquaredQuantile(0.5, dof))) << dof;
}

TEST(ConfidenceInterval, HoldsTheDeviationAndWidensWithConfidence)
{
    for (double edf : { 0.3, 1.0, 2.5, 10.0, 1e3, 1e6 }) {
        const auto sigma = ChiSquaredInterval(2.0, edf);
        const auto wide = ChiSquaredInterval(2.0, edf, 0.95);
        ASSERT_TRUE(sigma && wide) << edf;
        EXPECT_LT(sigma->first, 2.0);
        EXPECT_GT(sigma->second, 2.0);
        EXPECT_LT(wide->first, sigma->first);
        EXPECT_GT(wide->second, sigma->second);
    }
    // Many degrees of freedom: about sigma (1 +- z / sqrt(2 edf)), z = 1.96 at 95 %.
    const auto wide = ChiSquaredInterval(1.0, 2e6, 0.95);
    ASSERT_TRUE(wide);
    EXPECT_NEAR(wide->first, 1 - 1.959964 / 2000, 2e-6);
    EXPECT_NEAR(wide->second, 1 + 1.959964 / 2000, 2e-6);
}

TEST(ConfidenceInterval, BadArgumentsGiveNothing)
{
    for (double edf : { 0.0, -3.0, Nan, Inf })
        EXPECT_FALSE(ChiSquaredInterval(1.0, edf)) << edf;
    for (double deviation : { Nan, Inf, -1.0 })
        EXPECT_FALSE(ChiSquaredInterval(deviation, 10)) << deviation;
    for (double confidence : { 0.0, 1.0, Nan, 2.0 })
        EXPECT_FALSE(ChiSquaredInterval(1.0, 10, confidence)) << confidence;
    // Deviations near the largest double overflow at the upper bound.
    EXPECT_FALSE(ChiSquaredInterval(1e308, 1.0));
    const auto zero = ChiSquaredInterval(0.0, 10);
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->first, 0.0);
    EXPECT_EQ(zero->second, 0.0);
}

constexpr std::array<StabilityStatistic, 6> Deviations { StabilityStatistic::Adev, StabilityStatistic::Mdev,
    StabilityStatistic::Tdev, StabilityStatistic::Hdev, StabilityStatistic::Ohdev, StabilityStatistic::Totdev };

// Every noise type and statistic, m from 1 up to where the series ends, on short and long
// series: the edf is finite and positive where defined, and falls as m grows (fewer,
// longer differences), also where the method moves from exact sums to fitted forms.
TEST(DegreesOfFreedom, FiniteAndFallingWithTauForEveryNoiseAndStatistic)
{
    for (std::size_t n : { std::size_t { 50 }, std::size_t { 1001 }, std::size_t { 1000000 } }) {
        for (StabilityStatistic statistic : Deviations) {
            for (int alpha = -2; alpha <= 2; ++alpha) {
                double previous = Inf;
                for (std::size_t m = 1; m <= n; m *= 2) {
                    const double edf = EquivalentDegreesOfFreedom(statistic, alpha, m, n);
                    if (std::isnan(edf))
                        break;
                    const std::string what = std::string(StabilityStatisticName(statistic)) + " alpha "
                        + std::to_string(alpha) + " m " + std::to_string(m) + " n " + std::to_string(n);
                    ASSERT_TRUE(std::isfinite(edf) && edf > 0) << what;
                    EXPECT_LE(edf, previous * 1.02) << what;
                    previous = edf;
                }
                // The longest m that works still has an edf: no statistic loses every tau.
                EXPECT_TRUE(std::isfinite(EquivalentDegreesOfFreedom(statistic, alpha, 1, n)))
                    << StabilityStatisticName(statistic) << " alpha " << alpha << " n " << n;
            }
        }
    }
}

// The exact sums and the fitted forms meet where the sum would pass 100 terms: across
// that step in m the edf moves as one step in m moves it, give or take the few percent
// by which the finite filter of the exact sum differs from the fitted forms' limit. A
// wrong table entry shows here.
TEST(DegreesOfFreedom, ExactSumsAndFittedFormsAgreeWhereTheyMeet)
{
    struct Switch
    {
        StabilityStatistic Statistic;
        std::size_t Below; // the last m with an exact sum: J = min(M, (d + 1) m) <= 100
    };
    for (const Switch& s : { Switch { StabilityStatistic::Adev, 33 }, Switch { StabilityStatistic::Mdev, 33 },
             Switch { StabilityStatistic::Ohdev, 25 } }) {
        for (int alpha = -2; alpha <= 1; ++alpha) {
            const double below = EquivalentDegreesOfFreedom(s.Statistic, alpha, s.Below, 100000);
            const double above = EquivalentDegreesOfFreedom(s.Statistic, alpha, s.Below + 1, 100000);
            const double trend = static_cast<double>(s.Below) / static_cast<double>(s.Below + 1);
            EXPECT_NEAR(above / below, trend, 0.06) << StabilityStatisticName(s.Statistic) << " alpha " << alpha;
        }
    }
}

// White PM with non-overlapping HDEV: third differences of white phase are correlated only
// with their neighbours, by -3/4, 3/10 and -1/20 at lags 1, 2, 3; with M terms
// 1 / edf = (1 + 2 sum (1 - k / M) rho_k^2) / M.
TEST(DegreesOfFreedom, WhitePhaseHadamardMatchesItsClosedForm)
{
    const std::size_t n = 1001;
    for (std::size_t m : { std::size_t { 1 }, std::size_t { 16 }, std::size_t { 128 }, std::size_t { 300 } }) {
        const double count
            = 1 + std::floor((static_cast<double>(n) - 1 - 3.0 * static_cast<double>(m)) / static_cast<double>(m));
        double sum = 1;
        const double rho[] = { 0.75, 0.3, 0.05 };
        for (int k = 1; k <= 3 && k < count; ++k)
            sum += 2 * (1 - k / count) * rho[k - 1] * rho[k - 1];
        EXPECT_NEAR(EquivalentDegreesOfFreedom(StabilityStatistic::Hdev, 2, m, n), count / sum, 1e-9 * count) << m;
    }
}

TEST(DegreesOfFreedom, NothingWithoutANoiseModelOrEnoughPoints)
{
    EXPECT_TRUE(std::isnan(EquivalentDegreesOfFreedom(StabilityStatistic::Mtie, 0, 4, 1000)));
    EXPECT_TRUE(std::isnan(EquivalentDegreesOfFreedom(StabilityStatistic::TieRms, 0, 4, 1000)));
    for (StabilityStatistic statistic : Deviations) {
        const std::string name(StabilityStatisticName(statistic));
        EXPECT_TRUE(std::isnan(EquivalentDegreesOfFreedom(statistic, 0, 0, 1000))) << name;
        EXPECT_TRUE(std::isnan(EquivalentDegreesOfFreedom(statistic, 3, 1, 1000))) << name;
        EXPECT_TRUE(std::isnan(EquivalentDegreesOfFreedom(statistic, -3, 1, 1000))) << name;
        for (std::size_t n : { std::size_t { 0 }, std::size_t { 1 }, std::size_t { 2 } })
            EXPECT_TRUE(std::isnan(EquivalentDegreesOfFreedom(statistic, 0, 1, n))) << name << " n " << n;
        EXPECT_TRUE(std::isnan(EquivalentDegreesOfFreedom(statistic, 0, 1000, 1000))) << name;
        // Huge series and factors stay finite.
        const double huge = EquivalentDegreesOfFreedom(statistic, -1, std::size_t { 1 } << 40, std::size_t { 1 } << 44);
        EXPECT_TRUE(std::isfinite(huge) && huge > 0) << name;
    }
}

} // namespace
