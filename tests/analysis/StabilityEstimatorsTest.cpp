#include "analysis/StabilityEstimators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double Nan = std::numeric_limits<double>::quiet_NaN();
constexpr double Largest = std::numeric_limits<double>::max();

using enum StabilityStatistic;

std::string Name(StabilityStatistic statistic)
{
    return std::string(StabilityStatisticName(statistic));
}

PhaseGrid Grid(std::vector<double> phases, double tau0 = 1)
{
    PhaseGrid grid;
    grid.Tau0 = tau0;
    grid.Present.assign(phases.size(), 1);
    grid.Phase = std::move(phases);
    return grid;
}

// The numbers of a text file, one list per line that is not a comment.
std::vector<std::vector<double>> ReadRows(const std::string& name)
{
    std::ifstream file(std::string(TALLIMER_ANALYSIS_DATA) + "/" + name);
    EXPECT_TRUE(file.good()) << name;
    std::vector<std::vector<double>> rows;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream in(line);
        std::vector<double> row;
        for (double v; in >> v;)
            row.push_back(v);
        if (!row.empty())
            rows.push_back(row);
    }
    return rows;
}

std::vector<double> PhaseDat()
{
    std::vector<double> phases;
    for (const auto& row : ReadRows("PHASE.DAT"))
        phases.push_back(row[0]);
    return phases;
}

// The published Stable32 1.60 tables for PHASE.DAT: each row is the averaging factor, tau,
// the number of terms and the deviation (the middle of the three sigmas where there are
// three). Octaves for the deviations, 2^k - 1 for MTIE, and most factors up to 247 for
// TIE rms.
TEST(StabilityEstimators, PhaseDatMatchesThePublishedTables)
{
    const std::vector<double> phases = PhaseDat();
    ASSERT_EQ(phases.size(), 1001u);
    const PhaseSeries series(Grid(phases));
    const struct
    {
        StabilityStatistic Statistic;
        const char* File;
    } tables[] = {
        { Adev, "phase_dat_oadev_octave.txt" },
        { Mdev, "phase_dat_mdev_octave.txt" },
        { Tdev, "phase_dat_tdev_octave.txt" },
        { Hdev, "phase_dat_hdev_octave.txt" },
        { Ohdev, "phase_dat_ohdev_octave.txt" },
        { Totdev, "phase_dat_totdev_octave.txt" },
        { Mtie, "phase_dat_mtie.txt" },
        { TieRms, "phase_dat_tierms.txt" },
    };
    for (const auto& table : tables) {
        const auto rows = ReadRows(table.File);
        ASSERT_GE(rows.size(), 8u) << table.File;
        for (const auto& row : rows) {
            ASSERT_GE(row.size(), 4u) << table.File;
            const auto m = static_cast<std::size_t>(row[0]);
            const double published = row.size() >= 7 ? row[5] : row[3];
            const RawDeviation d = series.Estimate(table.Statistic, m);
            EXPECT_EQ(d.Terms, static_cast<std::int64_t>(row[2])) << Name(table.Statistic) << " m=" << m;
            EXPECT_NEAR(d.Value, published, 1e-4 * published) << Name(table.Statistic) << " m=" << m;
        }
    }
    // The published TOTDEV and HDEV tables end where these statistics stop being listed.
    EXPECT_EQ(LargestOctaveFactor(Totdev, phases.size()), 256u);
    EXPECT_EQ(LargestOctaveFactor(Hdev, phases.size()), 128u);
}

// NBS14, the test series of NIST SP 1065 (Riley 2008), with the deviations published
// there to seven digits.
struct PublishedDeviation
{
    StabilityStatistic Statistic;
    std::size_t M;
    double Deviation;
};

void ExpectPublished(
    const PhaseSeries& series, const std::vector<PublishedDeviation>& published, const std::string& what)
{
    for (const PublishedDeviation& p : published) {
        const RawDeviation d = series.Estimate(p.Statistic, p.M);
        EXPECT_GT(d.Terms, 0) << what << " " << Name(p.Statistic) << " m=" << p.M;
        EXPECT_NEAR(d.Value, p.Deviation, 2e-6 * p.Deviation) << what << " " << Name(p.Statistic) << " m=" << p.M;
    }
}

TEST(StabilityEstimators, Nbs14MatchesThePublishedDeviations)
{
    // The ten phase points, tau0 = 1 s.
    const PhaseSeries tenPoints(
        Grid({ 0, 103.11111, 123.22222, 157.33333, 166.44444, 48.55555, -96.33333, -2.22222, 111.88889, 0 }));
    ExpectPublished(tenPoints,
        {
            { Adev, 1, 91.22945 },
            { Adev, 2, 85.95287 },
            { Mdev, 1, 91.22945 },
            { Mdev, 2, 74.78849 },
            { Tdev, 1, 52.67135 },
            { Tdev, 2, 86.35831 },
            { Hdev, 1, 70.80608 },
            { Hdev, 2, 116.7980 },
            { Ohdev, 1, 70.80607 },
            { Ohdev, 2, 85.61487 },
            { Totdev, 1, 91.22945 },
            { Totdev, 2, 93.90379 },
        },
        "NBS14 10 points");

    // The thousand frequency values n / 2147483647 with n0 = 1234567890 and
    // n(i+1) = 16807 n(i) mod 2147483647, summed into 1001 phase points (tau0 = 1 s).
    std::vector<double> phases { 0 };
    std::int64_t n = 1234567890;
    for (int i = 0; i < 1000; ++i) {
        phases.push_back(phases.back() + static_cast<double>(n) / 2147483647.0);
        n = 16807 * n % 2147483647;
    }
    const PhaseSeries thousandPoints(Grid(phases));
    ExpectPublished(thousandPoints,
        {
            { Adev, 1, 2.922319e-01 },
            { Adev, 10, 9.159953e-02 },
            { Adev, 100, 3.241343e-02 },
            { Mdev, 1, 2.922319e-01 },
            { Mdev, 10, 6.172376e-02 },
            { Mdev, 100, 2.170921e-02 },
            { Tdev, 1, 1.687202e-01 },
            { Tdev, 10, 3.563623e-01 },
            { Tdev, 100, 1.253382e+00 },
            { Hdev, 1, 2.943883e-01 },
            { Hdev, 10, 1.052754e-01 },
            { Hdev, 100, 3.910860e-02 },
            { Ohdev, 1, 2.943883e-01 },
            { Ohdev, 10, 9.581083e-02 },
            { Ohdev, 100, 3.237638e-02 },
            { Totdev, 1, 2.922319e-01 },
            { Totdev, 10, 9.134743e-02 },
            { Totdev, 100, 3.406530e-02 },
        },
        "NBS14 1000 points");
}

TEST(StabilityEstimators, AFrequencyOffsetCountsOnlyForTheTimeErrors)
{
    // x = 5 + 1e-6 k: every difference that removes a line is 0 (TOTDEV too, since the
    // line reflected about its end points is the same line); MTIE and TIE rms at m are
    // the phase change over m steps, 1e-6 m.
    std::vector<double> phases;
    for (int k = 0; k < 40; ++k)
        phases.push_back(5 + 1e-6 * k);
    const PhaseSeries series(Grid(phases, 2));
    for (std::size_t m : { 1, 2, 4, 8 }) {
        for (StabilityStatistic statistic : { Adev, Mdev, Tdev, Hdev, Ohdev, Totdev }) {
            const RawDeviation d = series.Estimate(statistic, m);
            EXPECT_GT(d.Terms, 0) << Name(statistic) << " m=" << m;
            EXPECT_LT(d.Value, 1e-15) << Name(statistic) << " m=" << m;
        }
        for (StabilityStatistic statistic : { Mtie, TieRms }) {
            const RawDeviation d = series.Estimate(statistic, m);
            EXPECT_EQ(d.Terms, static_cast<std::int64_t>(40 - m)) << Name(statistic) << " m=" << m;
            EXPECT_NEAR(d.Value, 1e-6 * static_cast<double>(m), 1e-12) << Name(statistic) << " m=" << m;
        }
    }
}

// Two runs of points apart: the estimates on the whole grid are those of the two runs
// put together (sums of squares and term counts add up, MTIE is the larger), so no term
// reaches across the gap. The second run sits far off with another slope, which any term
// across the gap would show at once. It starts 32 points after the first, a multiple of
// every m here, so HDEV's terms fall on the same points in the run as on the whole grid.
TEST(StabilityEstimators, TermsAcrossAGapAreLeftOut)
{
    std::vector<double> first;
    std::vector<double> second;
    for (int k = 0; k < 20; ++k)
        first.push_back(1e-3 * ((k * 7) % 5) + 2e-4 * k); // a period of 5 points
    for (int k = 0; k < 26; ++k)
        second.push_back(40 + 3e-3 * ((k * 2) % 3) - 5e-3 * k); // of 3: no m here cancels either
    PhaseGrid whole = Grid(first);
    whole.Phase.resize(32, 123.0); // what absent points hold is never read
    whole.Present.resize(32, 0);
    whole.Phase.insert(whole.Phase.end(), second.begin(), second.end());
    whole.Present.resize(whole.Phase.size(), 1);
    const PhaseSeries gapped(whole);
    const PhaseSeries one(Grid(first));
    const PhaseSeries two(Grid(second));

    for (StabilityStatistic statistic : { Adev, Mdev, Hdev, Ohdev, Mtie, TieRms }) {
        for (std::size_t m : { 1, 2, 4, 8 }) {
            const std::string what = Name(statistic) + " m=" + std::to_string(m);
            const RawDeviation g = gapped.Estimate(statistic, m);
            const RawDeviation a = one.Estimate(statistic, m);
            const RawDeviation b = two.Estimate(statistic, m);
            EXPECT_EQ(g.Terms, a.Terms + b.Terms) << what;
            double expected = std::max(a.Value, b.Value);
            if (statistic != Mtie) {
                const double squares = a.Value * a.Value * static_cast<double>(a.Terms)
                    + b.Value * b.Value * static_cast<double>(b.Terms);
                expected = std::sqrt(squares / static_cast<double>(a.Terms + b.Terms));
            }
            EXPECT_NEAR(g.Value, expected, 1e-9 * expected) << what;
        }
    }
}

// MTIE works block by block, several blocks at once, skipping the gap checks where a run
// of blocks has no gap; every window read directly must give the same at every m, on
// lengths that leave partial blocks and groups at the end.
TEST(StabilityEstimators, MaximumTimeErrorAgreesWithEveryWindowReadDirectly)
{
    std::uint64_t state = 99;
    const auto next = [&] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state >> 11) / 9007199254740992.0;
    };
    for (std::size_t size : { 97, 150, 233 }) {
        PhaseGrid grid;
        grid.Tau0 = 1;
        double walk = 0;
        for (std::size_t k = 0; k < size; ++k) {
            walk += next() - 0.5;
            grid.Phase.push_back(walk);
            grid.Present.push_back(next() < 0.03 ? 0 : 1);
        }
        const PhaseSeries series(grid);
        for (std::size_t m = 1; m < size; ++m) {
            double widest = 0;
            std::int64_t windows = 0;
            for (std::size_t i = 0; i + m < size; ++i) {
                bool whole = true;
                double high = grid.Phase[i];
                double low = grid.Phase[i];
                for (std::size_t k = i; k <= i + m; ++k) {
                    whole = whole && grid.Present[k] != 0;
                    high = std::max(high, grid.Phase[k]);
                    low = std::min(low, grid.Phase[k]);
                }
                if (whole) {
                    widest = std::max(widest, high - low);
                    ++windows;
                }
            }
            const RawDeviation d = series.Estimate(Mtie, m);
            ASSERT_EQ(d.Terms, windows) << "size=" << size << " m=" << m;
            ASSERT_EQ(d.Value, windows > 0 ? widest : 0) << "size=" << size << " m=" << m;
        }
    }
}

// TOTDEV on nine points (tau0 = 1), m = 3: the terms are i = 1 .. 7 with
// x*[-2] = 2 x0 - x2, x*[-1] = 2 x0 - x1, x*[9] = 2 x8 - x7 and x*[10] = 2 x8 - x6.
TEST(StabilityEstimators, TotalDeviationLeavesOutTermsThatReadAnAbsentPointOrReflectOne)
{
    const std::vector<double> x { 0, 3, -1, 4, 2, -2, 5, 1, 0 };
    const auto d = [](double left, double middle, double right) { return left - 2 * middle + right; };
    const double terms[] = {
        d(2 * x[0] - x[2], x[1], x[4]),
        d(2 * x[0] - x[1], x[2], x[5]),
        d(x[0], x[3], x[6]),
        d(x[1], x[4], x[7]),
        d(x[2], x[5], x[8]),
        d(x[3], x[6], 2 * x[8] - x[7]),
        d(x[4], x[7], 2 * x[8] - x[6]),
    };
    const auto totdev = [&](std::initializer_list<int> counted) {
        double sum = 0;
        for (int i : counted)
            sum += terms[i - 1] * terms[i - 1];
        return std::sqrt(sum / (2 * 9.0 * static_cast<double>(counted.size())));
    };
    const struct
    {
        const char* Name;
        int Absent; // -1: none
        std::int64_t Terms;
        double Deviation;
    } cases[] = {
        { "no gap", -1, 7, totdev({ 1, 2, 3, 4, 5, 6, 7 }) },
        // Term 1 reads x2 only as the source of its reflected point.
        { "x2 absent", 2, 4, totdev({ 3, 4, 6, 7 }) },
        // x6 is read directly by terms 3 and 6 and as a source by term 7.
        { "x6 absent", 6, 4, totdev({ 1, 2, 4, 5 }) },
        // Every reflected point on the left reads x0.
        { "x0 absent", 0, 4, totdev({ 4, 5, 6, 7 }) },
    };
    for (const auto& c : cases) {
        PhaseGrid grid = Grid(x);
        if (c.Absent >= 0)
            grid.Present[c.Absent] = 0;
        const RawDeviation r = PhaseSeries(grid).Estimate(Totdev, 3);
        EXPECT_EQ(r.Terms, c.Terms) << c.Name;
        EXPECT_NEAR(r.Value, c.Deviation, 1e-12 * c.Deviation) << c.Name;
    }
    // Beyond half the record there is no TOTDEV.
    EXPECT_EQ(PhaseSeries(Grid(x)).Estimate(Totdev, 5).Terms, 0);
}

// LargestOctaveFactor against the estimates themselves: at the octave it gives, a grid
// without gaps has at least MinStabilityTerms terms, and at the next octave fewer or none.
TEST(StabilityEstimators, TheLargestOctaveIsTheLastWithEnoughTerms)
{
    for (std::size_t size = 0; size < 70; ++size) {
        std::vector<double> phases;
        for (std::size_t k = 0; k < size; ++k)
            phases.push_back(static_cast<double>((k * k) % 7));
        const PhaseSeries series(Grid(phases));
        for (StabilityStatistic statistic : AllStabilityStatistics) {
            const std::string what = Name(statistic) + " size=" + std::to_string(size);
            const std::size_t m = LargestOctaveFactor(statistic, size);
            if (m == 0) {
                EXPECT_LT(series.Estimate(statistic, 1).Terms, MinStabilityTerms) << what;
                continue;
            }
            EXPECT_EQ(m & (m - 1), 0u) << what;
            EXPECT_GE(series.Estimate(statistic, m).Terms, MinStabilityTerms) << what;
            EXPECT_LT(series.Estimate(statistic, 2 * m).Terms, MinStabilityTerms) << what;
        }
    }
    for (StabilityStatistic statistic : AllStabilityStatistics) {
        const std::size_t m = LargestOctaveFactor(statistic, std::numeric_limits<std::size_t>::max());
        EXPECT_GT(m, std::size_t { 1 } << 60) << Name(statistic);
    }
}

struct BadGrid
{
    std::string Name;
    PhaseGrid Grid;
    bool AnyEstimate;
};

std::vector<BadGrid> BadGrids()
{
    std::vector<BadGrid> cases {
        { "no points", Grid({}), false },
        { "one point", Grid({ 1 }), false },
        { "two points", Grid({ 1, 2 }), true },
        { "constant", Grid(std::vector<double>(50, 3.5)), true },
        { "constant huge", Grid(std::vector<double>(50, Largest)), true },
        { "no step", Grid(std::vector<double>(50, 1), 0), false },
        { "step not finite", Grid(std::vector<double>(50, 1), Nan), false },
        { "tiny step", Grid({ 0, 1, 0, 1, 0, 1, 0, 1 }, 1e-320), true },
        { "huge step", Grid({ 0, 1, 0, 1, 0, 1, 0, 1 }, 1e300), true },
        { "nothing finite", Grid(std::vector<double>(20, Nan)), false },
    };
    for (double huge : { 1e300, Largest }) {
        std::vector<double> phases;
        for (int k = 0; k < 50; ++k)
            phases.push_back(k % 2 == 0 ? huge : -huge);
        cases.push_back({ "alternating " + std::to_string(huge), Grid(phases), true });
        for (double& p : phases)
            p = p > 0 ? huge : huge * (1 - 1e-15); // a tiny wobble on a huge offset
        cases.push_back({ "wobbling " + std::to_string(huge), Grid(phases), true });
    }
    {
        std::vector<double> phases;
        for (int k = 0; k < 50; ++k)
            phases.push_back(k % 3 == 0 ? 5e-324 : 0);
        cases.push_back({ "subnormal", Grid(phases), true });
    }
    {
        // Every other point absent: only the odd lags of MTIE and TIE rms, and the
        // even lags of the rest, find terms whose points are all present.
        PhaseGrid grid = Grid(std::vector<double>(50, 1e-3));
        for (std::size_t k = 0; k < grid.Size(); k += 2)
            grid.Present[k] = 0;
        cases.push_back({ "every other point absent", grid, true });
        for (std::size_t k = 1; k < grid.Size(); k += 2)
            grid.Present[k] = 0;
        cases.push_back({ "every point absent", grid, false });
    }
    {
        PhaseGrid grid = Grid(std::vector<double>(50, 1));
        grid.Present.resize(3); // fewer flags than phases: the rest are absent
        cases.push_back({ "short flags", grid, true });
    }
    return cases;
}

TEST(StabilityEstimators, BadInputGivesFiniteEstimatesOrNone)
{
    for (const BadGrid& c : BadGrids()) {
        const PhaseSeries series(c.Grid);
        EXPECT_TRUE(std::isfinite(series.Tau0())) << c.Name;
        ASSERT_EQ(series.Phases().size(), series.Size()) << c.Name;
        ASSERT_EQ(series.Present().size(), series.Size()) << c.Name;
        for (std::size_t k = 0; k < series.Size(); ++k) {
            EXPECT_TRUE(std::isfinite(series.Phases()[k])) << c.Name;
            if (series.Present()[k] == 0) {
                EXPECT_EQ(series.Phases()[k], 0) << c.Name;
            }
        }
        bool any = false;
        for (StabilityStatistic statistic : AllStabilityStatistics) {
            for (std::size_t m = 0; m <= series.Size() + 2; ++m) {
                const RawDeviation d = series.Estimate(statistic, m);
                const std::string what = c.Name + " " + Name(statistic) + " m=" + std::to_string(m);
                EXPECT_TRUE(std::isfinite(d.Value)) << what;
                EXPECT_GE(d.Value, 0) << what;
                EXPECT_GE(d.Terms, 0) << what;
                if (d.Terms == 0) {
                    EXPECT_EQ(d.Value, 0) << what;
                }
                any = any || d.Terms > 0;
            }
        }
        EXPECT_EQ(any, c.AnyEstimate) << c.Name;
    }
}

TEST(StabilityEstimators, HugePhasesKeepEveryEstimateThatFits)
{
    // Alternating +-a: at m = 1 the second differences are 4a, the third 8a and the
    // time errors 2a; at even m all of them are 0. For a = 1e300 everything fits; for the
    // largest double the m = 1 values do not and give no estimate, the rest still do.
    // MTIE, 2a at every m, is left out for it at every m.
    for (const auto& [a, fits] : { std::pair { 1e300, true }, std::pair { 1.5e308, false } }) {
        std::vector<double> phases;
        for (int k = 0; k < 64; ++k)
            phases.push_back(k % 2 == 0 ? a : -a);
        const PhaseSeries series(Grid(phases));
        const struct
        {
            StabilityStatistic Statistic;
            double AtOne;
        } expected[] = {
            { Adev, 2 * std::sqrt(2.0) * a },
            { Ohdev, 8 / std::sqrt(6.0) * a },
            { Mtie, 2 * a },
            { TieRms, 2 * a },
        };
        for (const auto& e : expected) {
            const RawDeviation one = series.Estimate(e.Statistic, 1);
            EXPECT_EQ(one.Terms > 0, fits) << Name(e.Statistic) << " " << a;
            if (fits) {
                EXPECT_NEAR(one.Value, e.AtOne, 1e-9 * e.AtOne) << Name(e.Statistic);
            }
            const RawDeviation two = series.Estimate(e.Statistic, 2);
            if (e.Statistic == Mtie) {
                EXPECT_EQ(two.Terms > 0, fits) << a;
                EXPECT_EQ(two.Value, one.Value) << a;
                continue;
            }
            EXPECT_GT(two.Terms, 0) << Name(e.Statistic) << " " << a;
            EXPECT_LT(two.Value, 1e-12 * a) << Name(e.Statistic) << " " << a;
        }
    }
}

} // namespace
