// The Analysis page without a window: the stability chart from a known loop window, the
// summary rows and cells, their CSV, and inputs that give too little to estimate.
#include "chart/TChart.h"
#include "chart/TErrorBarSeries.h"
#include "document/AnalysisSamples.h"
#include "document/AnalysisSummary.h"
#include "document/StabilityChart.h"
#include "ingest/LoopStore.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double Day = 45000; // 2023-03-15
// Times are in days, so i * 64 * Second steps 64 s per sample.
constexpr double Second = 1.0 / 86400;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// n samples 64 s apart whose offsets alternate between +a and -a milliseconds.
LoopWindowSamples Alternating(int n, double a)
{
    // Frequencies and Jitters get one entry per time so all four vectors have the same length. The
    // first and last times set the window that the chart title reports.
    LoopWindowSamples loop;
    for (int i = 0; i < n; ++i) {
        loop.Times.push_back(Day + i * 64 * Second);
        loop.Offsets.push_back(i % 2 == 0 ? a : -a);
        loop.Frequencies.push_back(-12.5);
        loop.Jitters.push_back(0.002);
    }
    loop.FirstPlottedTime = loop.Times.front();
    loop.LatestTime = loop.Times.back();
    return loop;
}

// A dynamic_cast to a reference throws std::bad_cast if the series is of another type, so a wrong
// series fails the test instead of reading wrong data.
const TErrorBarSeries& Bars(const TChart& chart, std::size_t i)
{
    return dynamic_cast<const TErrorBarSeries&>(chart.Series(i));
}

class AnalysisTest : public ::testing::Test
{
protected:
    // The C locale makes titles and CSV independent of the machine; TearDown restores the system
    // locale for later tests.
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

TEST_F(AnalysisTest, StabilityChartOfAKnownLoopWindow)
{
    // Phases ±0.5 ms: every second difference at tau0 = 64 s is 4a, so
    // ADEV = MDEV = 2 sqrt(2) a / tau0 and TDEV = tau0 / sqrt(3) * MDEV; at 128 s and
    // beyond the second differences vanish (to the rounding of the sums).
    const int n = 64;
    const LoopWindowSamples loop = Alternating(n, 0.5);
    // Passing false leaves peers out; the peers test shows that true adds one series per peer with
    // data.
    const StabilityEstimates estimates = EstimateStability(loop, {}, false, QStringLiteral("UTC"));
    TChart chart;
    BuildStabilityChart(estimates, chart);

    // 64 samples 64 s apart span 63 × 64 = 4032 s, about 67 minutes, so the window ends at 01:07.
    EXPECT_EQ(chart.Title(),
        QStringLiteral("Stability versus averaging time  -  2023-Mar-15 00:00 to 01:07 UTC, 64 samples"));
    ASSERT_EQ(chart.SeriesCount(), 3u);
    const double a = 0.5e-3;
    // a is 0.5 ms in seconds, so ADEV = 2 × 1.41421 × 0.0005 / 64 ≈ 2.21e-5.
    const double adev = 2 * std::sqrt(2.0) * a / 64;
    // A second difference needs three phase points, so 64 samples give 62 terms; the CSV n column
    // shows the same 62.
    const double terms = n - 2;
    const struct
    {
        const char* title;
        double deviation;
        VerticalAxis axis;
    } expected[] = {
        { "Loop ADEV", adev, VerticalAxis::Left },
        { "Loop MDEV", adev, VerticalAxis::Left },
        { "Loop TDEV", 64 / std::sqrt(3.0) * adev, VerticalAxis::Right },
    };
    for (std::size_t s = 0; s < 3; ++s) {
        SCOPED_TRACE(expected[s].title);
        const TErrorBarSeries& series = Bars(chart, s);
        EXPECT_EQ(series.Title(), QLatin1String(expected[s].title));
        EXPECT_EQ(series.VertAxis(), expected[s].axis);
        ASSERT_GE(series.PointCount(), 1u);
        EXPECT_DOUBLE_EQ(series.XValueAt(0), 64.0);
        for (std::size_t i = 1; i < series.PointCount(); ++i) {
            // Each later point doubles tau (128, 256, ...). At those tau the alternating phases
            // cancel in every second difference, so values stay below 1e-12 of the first.
            EXPECT_DOUBLE_EQ(series.XValueAt(i), 64.0 * double(1 << i));
            EXPECT_LT(series.YValueAt(i), expected[s].deviation * 1e-12);
        }
        // The tolerance is relative, one part in 1e9 of the expected deviation.
        EXPECT_NEAR(series.YValueAt(0), expected[s].deviation, expected[s].deviation * 1e-9);
        EXPECT_EQ(series.TermsAt(0), std::int64_t(terms));
        // A chi-squared interval is wider above the deviation than below it.
        EXPECT_LT(series.LowAt(0), series.YValueAt(0));
        EXPECT_GT(series.HighAt(0), series.YValueAt(0));
        EXPECT_GT(series.HighAt(0) - series.YValueAt(0), series.YValueAt(0) - series.LowAt(0));
        EXPECT_TRUE(series.NoteAt(0).contains(QStringLiteral("68.3 % interval: "))) << series.NoteAt(0).toStdString();
        EXPECT_TRUE(series.NoteAt(0).contains(QStringLiteral("\nedf = ")));
    }
    // The τ axis spans the points drawn, not from 1 s.
    EXPECT_GT(chart.BottomAxis().Minimum(), 32.0);
    EXPECT_LT(chart.BottomAxis().Minimum(), 64.0);

    // The data file: 9 significant digits, every statistic whatever the chart shows.
    const QStringList lines = StabilityCsv(estimates).split(QLatin1Char('\n'));
    EXPECT_EQ(lines[0], QStringLiteral("series,tau,deviation,low,high,n,alpha,edf"));
    for (const char* name : { "Loop HDEV,", "Loop OHDEV,", "Loop TOTDEV,", "Loop MTIE,", "Loop TIE rms," })
        EXPECT_TRUE(lines.filter(QLatin1String(name)).size() > 0) << name;
    // MTIE has no interval: low, high and edf stay empty.
    const QStringList mtie = lines.filter(QStringLiteral("Loop MTIE,64,")).front().split(QLatin1Char(','));
    ASSERT_EQ(mtie.size(), 8);
    EXPECT_TRUE(mtie[3].isEmpty() && mtie[4].isEmpty() && mtie[7].isEmpty());
    EXPECT_EQ(lines[1].section(QLatin1Char(','), 0, 1), QStringLiteral("Loop ADEV,64"));
    // The deviation is written as QString::number with 'g' and 9 significant digits, so this
    // comparison is exact.
    EXPECT_EQ(lines[1].section(QLatin1Char(','), 2, 2), QString::number(adev, 'g', 9));
    EXPECT_EQ(lines[1].section(QLatin1Char(','), 5, 5), QStringLiteral("62"));
    // ADEV at 128 follows ADEV at 64, so each series' rows come in rising tau.
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Loop ADEV,128,"))) << lines[2].toStdString();
}

TEST_F(AnalysisTest, WhitePhaseNoiseFallsByTauOnEveryCurveAndPointsStayInOrder)
{
    // A deterministic noise of 1 µs: ADEV of white phase noise falls about as 1/tau.
    LoopWindowSamples loop;
    std::uint32_t state = 12345;
    for (int i = 0; i < 4096; ++i) {
        // state >> 8 keeps 24 bits. Dividing by 2^24 gives [0, 1), and shifting and scaling gives
        // offsets in [-0.0005, 0.0005) ms, 1 µs from end to end.
        state = state * 1664525u + 1013904223u;
        loop.Times.push_back(Day + i * 16 * Second);
        loop.Offsets.push_back((double(state >> 8) / double(1u << 24) - 0.5) * 1e-3);
    }
    loop.FirstPlottedTime = loop.Times.front();
    loop.LatestTime = loop.Times.back();
    TChart chart;
    BuildStabilityChart(EstimateStability(loop, {}, false, QStringLiteral("UTC")), chart);
    ASSERT_EQ(chart.SeriesCount(), 3u);
    const TErrorBarSeries& adev = Bars(chart, 0);
    ASSERT_GE(adev.PointCount(), 6u);
    for (std::size_t i = 1; i < adev.PointCount(); ++i) {
        // For white phase noise ADEV halves each time tau doubles; 0.35 to 0.7 brackets 0.5 with
        // room for the estimate's scatter.
        EXPECT_DOUBLE_EQ(adev.XValueAt(i), 2 * adev.XValueAt(i - 1));
        const double ratio = adev.YValueAt(i) / adev.YValueAt(i - 1);
        EXPECT_GT(ratio, 0.35) << "at tau " << adev.XValueAt(i);
        EXPECT_LT(ratio, 0.7) << "at tau " << adev.XValueAt(i);
        EXPECT_LT(adev.LowAt(i), adev.YValueAt(i));
        EXPECT_GT(adev.HighAt(i), adev.YValueAt(i));
    }
}

TEST_F(AnalysisTest, TooLittleDataSaysSoAndNeverDrawsANonFinitePoint)
{
    // Frequencies and Jitters copy the offsets so every vector has the same length and the same
    // non-finite values. Empty time lists give window bounds of 0 instead of calling front() on
    // nothing.
    const auto window = [](std::vector<double> times, std::vector<double> offsets) {
        LoopWindowSamples loop;
        loop.Times = std::move(times);
        loop.Offsets = std::move(offsets);
        loop.Frequencies = loop.Offsets;
        loop.Jitters = loop.Offsets;
        loop.FirstPlottedTime = loop.Times.empty() ? 0 : loop.Times.front();
        loop.LatestTime = loop.Times.empty() ? 0 : loop.Times.back();
        return loop;
    };
    std::vector<double> sameTime(20, Day);
    std::vector<double> twoInstants(10, Day);
    // Ten samples at Day and ten 30 days later: of the 19 spacings, 18 are zero, so the median
    // spacing is 0.
    twoInstants.insert(twoInstants.end(), 10, Day + 30);
    std::vector<double> nanTimes(20, NaN);
    std::vector<double> counted(20);
    for (int i = 0; i < 20; ++i)
        counted[std::size_t(i)] = i * 0.01;
    std::vector<double> ramp(20);
    for (int i = 0; i < 20; ++i)
        ramp[std::size_t(i)] = Day + i * 64 * Second;
    std::vector<double> wiggle(20);
    // (i % 3) × 0.01 cycles 0, 0.01, 0.02, so the offsets are not constant.
    for (int i = 0; i < 20; ++i)
        wiggle[std::size_t(i)] = (i % 3) * 0.01;
    std::vector<double> bursts;
    for (int i = 0; i < 10; ++i)
        bursts.push_back(Day + i * Second);
    for (int i = 0; i < 10; ++i)
        bursts.push_back(Day + 300 + i * Second);
    // The last case estimates because its median spacing is one second, even though the two bursts
    // lie 300 days apart. Three evenly spaced samples do not.
    const struct
    {
        const char* name;
        LoopWindowSamples loop;
        bool estimate; // some averaging time can be estimated
    } cases[] = {
        { "no samples", window({}, {}), false },
        { "one sample", window({ Day }, { 0.1 }), false },
        { "two samples at one time", window({ Day, Day }, { 0.1, 0.2 }), false },
        { "all samples at one time", window(sameTime, counted), false },
        { "median spacing 0", window(twoInstants, counted), false },
        { "times not numbers", window(nanTimes, counted), false },
        { "offsets not numbers", window(ramp, std::vector<double>(20, NaN)), false },
        { "infinite offsets", window(ramp, std::vector<double>(20, INFINITY)), false },
        { "three samples", window({ Day, Day + 64 * Second, Day + 128 * Second }, { 0.1, 0.3, 0.2 }), false },
        { "two bursts 300 days apart", window(bursts, wiggle), true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TChart chart;
        // true also runs the peer path, here with no peers.
        BuildStabilityChart(EstimateStability(c.loop, {}, true, QStringLiteral("UTC")), chart);
        EXPECT_EQ(chart.Title() != NotEnoughDataTitle(), c.estimate) << chart.Title().toStdString();
        EXPECT_EQ(chart.SeriesCount() > 0, c.estimate);
        for (std::size_t s = 0; s < chart.SeriesCount(); ++s) {
            const TErrorBarSeries& series = Bars(chart, s);
            for (std::size_t i = 0; i < series.PointCount(); ++i) {
                // Every point drawn must have finite, positive tau and deviation, since both axes
                // are logarithmic in effect; a failure here means an empty or degenerate input
                // leaked through.
                EXPECT_TRUE(std::isfinite(series.XValueAt(i)) && series.XValueAt(i) > 0);
                EXPECT_TRUE(std::isfinite(series.YValueAt(i)) && series.YValueAt(i) > 0);
                EXPECT_TRUE(std::isfinite(series.LowAt(i)) && std::isfinite(series.HighAt(i)));
            }
        }
        // The summary of the same samples has no cell that is not a number.
        for (const QStringList& row : SummaryTableCells(BuildSummaryRows(c.loop, {}), SummaryCells::Full))
            for (const QString& cell : row)
                EXPECT_FALSE(cell.contains(QLatin1String("nan")) || cell.contains(QLatin1String("inf")))
                    << cell.toStdString();
    }
}

TEST_F(AnalysisTest, PeersTooAddsEachPeersDeviationInItsColourWithinTheLoopWindow)
{
    const LoopWindowSamples loop = Alternating(64, 0.5);
    std::vector<double> insideTimes;
    std::vector<double> insideOffsets;
    std::vector<double> outsideTimes;
    std::vector<double> outsideOffsets;
    for (int i = 0; i < 64; ++i) {
        insideTimes.push_back(Day + i * 64 * Second);
        // Peer values here are microseconds as the chart shows them (the true flag), so ±2000 is
        // ±2 ms.
        insideOffsets.push_back(i % 2 == 0 ? 2000.0 : -2000.0); // 2 ms, four times the loop's
        outsideTimes.push_back(Day + 1 + i * 64 * Second); // the next day
        outsideOffsets.push_back(0.1 * i);
    }
    PeerSamples inside;
    inside.Address = QStringLiteral("192.168.0.5");
    inside.Colour = ChartColor(250, 0, 250);
    inside.OffsetTimes = insideTimes;
    inside.Offsets = { insideOffsets, true }; // the chart shows microseconds
    // The second peer copies the first's colour and changes only address, times and offsets. Its
    // offsets are in ms (false) and it is sampled a day after the loop window.
    PeerSamples outside = inside;
    outside.Address = QStringLiteral("203.0.113.9");
    outside.OffsetTimes = outsideTimes;
    outside.Offsets = { outsideOffsets, false };
    const std::vector<PeerSamples> peers { inside, outside };

    TChart without;
    BuildStabilityChart(EstimateStability(loop, peers, false, QStringLiteral("UTC")), without);
    EXPECT_EQ(without.SeriesCount(), 3u);

    TChart with;
    const StabilityEstimates estimates = EstimateStability(loop, peers, true, QStringLiteral("UTC"));
    BuildStabilityChart(estimates, with);
    // Only the peer whose times fall within the loop window gets a series, appended after the
    // three loop series.
    ASSERT_EQ(with.SeriesCount(), 4u) << "the peer outside the loop window has nothing to estimate";
    const TErrorBarSeries& peer = Bars(with, 3);
    EXPECT_EQ(peer.Title(), QStringLiteral("192.168.0.5 ADEV"));
    EXPECT_EQ(peer.SeriesColor(), ChartColor(250, 0, 250));
    ASSERT_GE(peer.PointCount(), 1u);
    // Deviation scales with amplitude, so ±2 ms gives four times the loop's ≈ 2.21e-5, about
    // 8.84e-5.
    EXPECT_NEAR(peer.YValueAt(0), 4 * Bars(with, 0).YValueAt(0), 1e-15);
    EXPECT_TRUE(StabilityCsv(estimates).contains(QStringLiteral("\n192.168.0.5 ADEV,64,")));
}

TEST_F(AnalysisTest, SummaryRowsAndCellsShownAndInFull)
{
    LoopWindowSamples loop;
    loop.Times = { Day, Day + Second, Day + 2 * Second, Day + 3 * Second };
    loop.Offsets = { 0.001, 0.002, 0.003, 0.004 }; // ms
    loop.Frequencies = { -12.5, -12.5, -12.5, -12.5 };
    loop.Jitters = { 0.001, 0.001, 0.001, 1.0 / 3 };
    const std::vector<double> offsets { 1500, NaN, -500 }; // shown in µs
    const std::vector<double> jitters { 0.25 };
    PeerSamples peer;
    peer.Address = QStringLiteral("192.168.0.5");
    peer.Offsets = { offsets, true };
    peer.Jitters = { jitters, false };
    // Seven rows come back: a header, then offset, frequency and jitter for the loop, then offset,
    // delay and jitter for the one peer.
    const std::vector<SummaryRow> rows = BuildSummaryRows(loop, std::vector<PeerSamples> { peer });

    // The German locale gives comma decimals with three places. Columns 1, 4, 7, 10 and 12 are
    // Min, 50 %, Max, StdDev and Samples.
    const std::vector<QStringList> shown = SummaryTableCells(rows, SummaryCells::Shown, QLocale(QLocale::German));
    ASSERT_EQ(shown.size(), 7u);
    EXPECT_EQ(shown[0].join(QLatin1Char('|')),
        QStringLiteral("Series|Min|1%|5%|50%|95%|99%|Max|90% range|98% range|StdDev|Mean|Samples"));
    // Percentiles interpolate linearly over the sorted 1, 2, 3, 4 µs. 1 % sits at position 0.03,
    // giving 1.030, and 95 % at 3.85. The 90 % range is 3.85 − 1.15 = 2.70. StdDev divides by n −
    // 1: sqrt(5 / 3) = 1.291.
    EXPECT_EQ(shown[1].join(QLatin1Char('|')),
        QStringLiteral("Loop offset (µs)|1,000|1,030|1,150|2,500|3,850|3,970|4,000|2,700|2,940|1,291|2,500|4"));
    EXPECT_EQ(shown[2][0], QStringLiteral("Loop frequency (ppm)"));
    EXPECT_EQ(shown[2][1], QStringLiteral("-12,500"));
    EXPECT_EQ(shown[2][10], QStringLiteral("0,000"));
    EXPECT_EQ(shown[3][0], QStringLiteral("Loop jitter (µs)"));
    // The largest jitter is 1/3 ms, 333.333 µs; the row stays in µs because its smallest values
    // are 1 µs.
    EXPECT_EQ(shown[3][7], QStringLiteral("333,333"));
    // A peer's rows: the value that is not a number is left out, an empty list has
    // empty cells and no samples, a single value has no standard deviation.
    EXPECT_EQ(shown[4].join(QLatin1Char('|')),
        QStringLiteral(
            "192.168.0.5 offset (ms)|-0,500|-0,480|-0,400|0,500|1,400|1,480|1,500|1,800|1,960|1,414|0,500|2"));
    // With no delays the caption keeps ms, every statistic is empty and Samples is 0.
    EXPECT_EQ(shown[5].join(QLatin1Char('|')), QStringLiteral("192.168.0.5 delay (ms)||||||||||||0"));
    // A row below 1 in its unit takes the next smaller one: 0.25 ms is 250 µs.
    EXPECT_EQ(shown[6][0], QStringLiteral("192.168.0.5 jitter (µs)"));
    EXPECT_EQ(shown[6][4], QStringLiteral("250,000"));
    EXPECT_EQ(shown[6][10], QString());
    EXPECT_EQ(shown[6][12], QStringLiteral("1"));

    // In full: 9 significant digits with a full stop whatever the locale.
    const std::vector<QStringList> full = SummaryTableCells(rows, SummaryCells::Full, QLocale(QLocale::German));
    // The header row is identical in both forms.
    EXPECT_EQ(full[0], shown[0]);
    EXPECT_EQ(full[3][7], QStringLiteral("333.333333"));
    // 1.29099445 is the same sqrt(5 / 3) as above, written with 9 significant digits.
    EXPECT_EQ(full[1][10], QStringLiteral("1.29099445"));
    EXPECT_EQ(full[2][1], QStringLiteral("-12.5"));
}

// A reference clock's offsets are tens of nanoseconds: in ms every cell would read 0.000
// or -0.000. Each time row goes down to the unit in which its bulk (the larger of its 5 %
// and 95 % points) is 1 or more, never below ns and never up; a lone spike does not decide.
TEST_F(AnalysisTest, SummaryRowsTakeTheUnitThatKeepsTheirDigits)
{
    const struct
    {
        const char* name;
        std::vector<double> shownMs; // a peer's offsets, in ms as its chart shows them
        const char* caption;
        const char* median;
    } cases[] = {
        { "reference clock", { -0.00004, -0.00002, 0.00001, 0.00003, 0.00005 }, "PPS(0) offset (ns)", "10.000" },
        { "LAN peer", { -0.3, -0.1, 0.05, 0.2, 0.4 }, "PPS(0) offset (µs)", "50.000" },
        { "internet peer", { -2, 1, 3, 5, 8 }, "PPS(0) offset (ms)", "3.000" },
        { "a spike among nanoseconds", { 0.00001, 0.00001, 0.00001, 0.00001, 0.00001, 0.00001, 0.00001, 0.00001,
                                           0.00001, 0.00001, 0.00001, 0.00001, 0.00001, 0.00001, 0.00001, 0.00001,
                                           0.00001, 0.00001, 0.00001, 0.00001, 0.00001, 0.00001, 50 },
            "PPS(0) offset (ns)", "10.000" },
        { "all zero", { 0, 0, 0 }, "PPS(0) offset (ms)", "0.000" },
        { "below a nanosecond", { 1e-8, 2e-8 }, "PPS(0) offset (ns)", "0.015" },
    };
    // Worked case: for the LAN peer, 5 % is −0.26 ms and 95 % is 0.36 ms. In ms the larger is
    // below 1, but in µs it is 360, so the row is in µs. In the spike case the 95 % point lies
    // between two 1e-5 values, so the 50 is ignored. An all-zero row keeps ms, while 1e-8 and 2e-8
    // ms go down to ns.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PeerSamples peer;
        peer.Address = QStringLiteral("PPS(0)");
        peer.Offsets = { c.shownMs, false };
        // An empty loop window still yields its three rows, so the peer's offset row is row 4.
        const std::vector<SummaryRow> rows = BuildSummaryRows(LoopWindowSamples {}, std::vector<PeerSamples> { peer });
        const std::vector<QStringList> shown = SummaryTableCells(rows, SummaryCells::Shown, QLocale::c());
        ASSERT_EQ(shown.size(), 7u);
        EXPECT_EQ(shown[4][0], QString::fromUtf8(c.caption));
        EXPECT_EQ(shown[4][4], QLatin1String(c.median));
    }
}

TEST_F(AnalysisTest, LoopWindowIsCopiedWithinWhatTheStoreHolds)
{
    LoopStore store;
    store.StartAfresh();
    store.Lengthen(5);
    store.PointCounts[0] = 5;
    for (int i = 0; i < 5; ++i) {
        store.LoopTimes[0][std::size_t(i)] = Day + i * Second;
        store.LoopOffsets[0][std::size_t(i)] = i;
    }
    // The index range is inclusive at both ends: 1 to 3 copies offsets 1, 2 and 3. A last index
    // below the first, as in 4 to 2, copies nothing.
    const LoopWindowSamples window = CopyLoopWindow(store, 0, 1, 3, Day + Second, Day + 4 * Second);
    EXPECT_EQ(window.Offsets, (std::vector<double> { 1, 2, 3 }));
    EXPECT_EQ(window.Times.size(), 3u);
    EXPECT_EQ(window.Frequencies.size(), 3u);
    // A window past the end is cut at it; one that names no data set is empty.
    EXPECT_EQ(CopyLoopWindow(store, 0, 3, 99, 0, 0).Offsets, (std::vector<double> { 3, 4 }));
    EXPECT_TRUE(CopyLoopWindow(store, 1, 0, 3, 0, 0).Empty());
    EXPECT_TRUE(CopyLoopWindow(store, -1, 0, 3, 0, 0).Empty());
    EXPECT_TRUE(CopyLoopWindow(store, 0, 4, 2, 0, 0).Empty());
}

TEST_F(AnalysisTest, PeerSamplesAreMillisecondsWhateverUnitTheChartsShow)
{
    TChart offset;
    TChart delay;
    TChart jitter;
    for (TChart* chart : { &offset, &delay, &jitter }) {
        auto series = std::make_unique<TLineSeries>();
        // Only the offset chart is flagged as showing µs, so its 250 must come back as 0.25 ms
        // while delay and jitter pass through unchanged.
        series->AddPoint(Day, chart == &offset ? 250.0 : 2.0); // offset axis zoomed into µs
        AttachSeries(*chart, std::move(series));
    }
    // Addresses pair with series by position in each chart, and each chart has one series, so the
    // second address gets empty vectors.
    const std::vector<PeerSamples> peers
        = PeerSamplesFromCharts({ QStringLiteral("192.168.0.5"), QStringLiteral("no series") },
            { PeerChartPoints { &offset, true }, PeerChartPoints { &delay, false },
                PeerChartPoints { &jitter, false } });
    ASSERT_EQ(peers.size(), 2u);
    ASSERT_EQ(peers[0].Offsets.size(), 1u);
    EXPECT_EQ(peers[0].Offsets[0], 0.25);
    ASSERT_EQ(peers[0].OffsetTimes.size(), 1u);
    EXPECT_EQ(peers[0].OffsetTimes[0], Day);
    ASSERT_EQ(peers[0].Delays.size(), 1u);
    EXPECT_EQ(peers[0].Delays[0], 2.0);
    EXPECT_EQ(peers[1].Address, QStringLiteral("no series"));
    EXPECT_TRUE(peers[1].Offsets.empty() && peers[1].OffsetTimes.empty());
    EXPECT_TRUE(peers[1].Delays.empty() && peers[1].Jitters.empty());
}

} // namespace
