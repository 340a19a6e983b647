/*
 * Tests one rebuild of the loop statistics charts from a LoopStore. LoopStoreBuilder writes
 * samples into a store, and LoopChartsFixture owns the charts. The fixture's Build rebuilds them
 * from a store and optional LoopRebuildInputs, while BuildLoopCharts can also be called directly
 * with the fixture's Set. Each rebuild returns a LoopRebuildResults with messages, limits, scale
 * positions, spans and a copy of the drawn offsets. The tests cover titles, colours and legends,
 * clipping and units, per-day and per-hour series, gap markers and breaks, the cut to a point
 * limit, jitter scale choice, and missing or out-of-range inputs.
 */
#include "LoopStoreBuilder.h"

#include "chart/TLineSeries.h"
#include "loopcharts/OffsetHistogram.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class LoopChartRebuild : public ::testing::Test
{
protected:
    // Formatting goes through the C locale, so month names and numbers match the fixed English
    // strings below whatever the machine's locale is.
    void SetUp() override { QLocale::setDefault(QLocale::c()); }

    // The charts each test rebuilds; a second Build on the same fixture replaces what the first
    // one drew.
    LoopChartsFixture charts;
};

// Copies a series' Y values into a vector so whole series can be compared with one EXPECT_EQ.
std::vector<double> Ys(const TChartSeries& s)
{
    return { s.YValues.begin(), s.YValues.end() };
}

TEST_F(LoopChartRebuild, AttachesEverySeriesToItsChartAndReplacesThemNextTime)
{
    LoopStoreBuilder data;
    data.AddRegular(MinutesAfter(April19, 8 * 60), 40, 15);
    // The same store is built twice, and the counts must match both times, so a rebuild replaces
    // the old series instead of adding to them.
    for (int run = 0; run < 2; ++run) {
        const LoopRebuildResults results = charts.Build(data.store);
        ASSERT_TRUE(results.Plotted);
        ASSERT_EQ(charts.offsets.SeriesCount(), 2u);
        EXPECT_EQ(charts.offsets.Series(0).Title(), "loopstats");
        EXPECT_EQ(charts.offsets.Series(0).PointCount(), 40u);
        EXPECT_EQ(charts.offsets.Series(1).Title(), "RMS");
        EXPECT_EQ(charts.offsets.Series(1).SeriesColor(), ChartColors::Black);
        ASSERT_EQ(charts.offsetVsTOD.SeriesCount(), 1u);
        EXPECT_EQ(charts.offsetVsTOD.Series(0).Title(), "2020-Apr-19");
        ASSERT_EQ(charts.absFrequency.SeriesCount(), 1u);
        EXPECT_EQ(Ys(charts.absFrequency.Series(0)), std::vector<double>(40, 10.0));
        ASSERT_EQ(charts.frequency.SeriesCount(), 1u);
        // A constant absolute frequency of 10 gives a frequency series of all zeros.
        EXPECT_EQ(Ys(charts.frequency.Series(0)), std::vector<double>(40, 0.0));
        ASSERT_EQ(charts.freqVsTOD.SeriesCount(), 1u);
        ASSERT_EQ(charts.jitter.SeriesCount(), 2u);
        EXPECT_EQ(charts.jitter.Series(0).Title(), "loopstats");
        EXPECT_EQ(charts.jitter.Series(0).VertAxis(), VerticalAxis::Left);
        EXPECT_EQ(charts.jitter.Series(1).Title(), "loopstats avg.");
        EXPECT_EQ(charts.jitter.Series(1).VertAxis(), VerticalAxis::Right);
        ASSERT_EQ(charts.poll.SeriesCount(), 1u);
        EXPECT_EQ(Ys(charts.poll.Series(0)), std::vector<double>(40, 64.0));
        // The poll axis starts at 4, the same level the poll series' gap markers use in
        // GapMarkers.
        EXPECT_EQ(charts.poll.LeftAxis().Minimum(), 4);

        // One data set: only the RMS line and the days are listed in legends.
        for (TChart* chart : { &charts.absFrequency, &charts.frequency, &charts.poll })
            EXPECT_FALSE(chart->Series(0).ShowInLegend());
        EXPECT_FALSE(charts.offsets.Series(0).ShowInLegend());
        EXPECT_TRUE(charts.offsets.Series(1).ShowInLegend());
        EXPECT_TRUE(charts.offsetVsTOD.Series(0).ShowInLegend());
        EXPECT_FALSE(charts.jitter.Series(1).ShowInLegend());

        // On a button-face chart the jitter is red and its average green, and each axis
        // takes the colour of its series.
        EXPECT_EQ(charts.jitter.Series(0).SeriesColor(), ChartColors::Red);
        EXPECT_EQ(charts.jitter.Series(1).SeriesColor(), ChartColor(0, 128, 0));
        EXPECT_EQ(charts.jitter.LeftAxis().Title().FontColor(), ChartColors::Red);
        EXPECT_EQ(charts.jitter.LeftAxis().LabelsFontColor(), ChartColors::Red);
        EXPECT_EQ(charts.jitter.RightAxis().Title().FontColor(), ChartColor(0, 128, 0));
        EXPECT_EQ(charts.jitter.RightAxis().LabelsFontColor(), ChartColor(0, 128, 0));
        EXPECT_EQ(charts.jitter.RightAxis().Minimum(), 0);
    }
}

// 2000 samples 0.3 minutes apart: each chart must be told of a change at least once but fewer than
// 40 times, so observers hear of finished series and not of each added point.
TEST_F(LoopChartRebuild, ChartsHearOfCompleteSeriesNotOfEachPoint)
{
    LoopStoreBuilder data;
    data.AddRegular(MinutesAfter(April19, 0), 2000, 0.3);
    std::vector<int> notifications(7, 0);
    const auto all = charts.All();
    for (std::size_t c = 0; c < all.size(); ++c)
        all[c]->AddChangeObserver([&notifications, c] { ++notifications[c]; });
    charts.Build(data.store);
    for (std::size_t c = 0; c < all.size(); ++c) {
        EXPECT_GT(notifications[c], 0) << c;
        EXPECT_LT(notifications[c], 40) << c;
    }
}

// With two data sets every series is listed in a legend. The clip limit becomes 5,000,000, as in
// the unclipped rows of ClipLimitAndOffsetUnit, so the 900 ms offsets of the second set are drawn
// as they are.
TEST_F(LoopChartRebuild, SeveralDataSetsAreListedAndNeverClipped)
{
    LoopStoreBuilder data(QStringLiteral("first"));
    data.AddRegular(MinutesAfter(April19, 60), 20, 10, 0.01);
    data.AddDataSet(QStringLiteral("second"));
    data.AddRegular(MinutesAfter(April19, 60), 20, 10, 900.0);
    const LoopRebuildResults results = charts.Build(data.store);
    ASSERT_EQ(charts.offsets.SeriesCount(), 4u);
    EXPECT_TRUE(charts.offsets.Series(0).ShowInLegend());
    // Each data set adds a samples series and an RMS series, so index 2 is the second set's
    // samples.
    EXPECT_EQ(charts.offsets.Series(2).Title(), "second");
    EXPECT_EQ(results.OffsetClipLimit, 5000000);
    EXPECT_EQ(charts.offsets.Series(2).YValueAt(0), 900.0); // ms, unclipped
    EXPECT_EQ(charts.jitter.SeriesCount(), 4u);
    // 20, not the 40 samples of both sets together.
    EXPECT_EQ(results.PlottedPointCount, 20);
    // Day colours count on across data sets within one run.
    ASSERT_EQ(charts.offsetVsTOD.SeriesCount(), 2u);
    // The second day series takes the second colour of the sequence checked in the day-series
    // test, although it is the first day of its own data set.
    EXPECT_EQ(charts.offsetVsTOD.Series(1).SeriesColor(), ChartColor::FromRgb(0xFF00FF));
}

TEST_F(LoopChartRebuild, ClipLimitAndOffsetUnit)
{
    struct Case
    {
        double MeanAbsMs;
        bool Clip;
        double ProbeMs;
        double Limit;
        double Drawn;
        const char* AxisTitle;
    };
    // The mean absolute offset picks the limit and unit. Mean 0.08 ms with clipping gives a limit
    // of 500 µs, so the −0.8 ms probe (−800 µs) is drawn at −500 under a µs axis. From mean 0.15
    // the axis is in ms and the 1500 µs limit turns 2.0 ms into 1.5. Unclipped, the limit is
    // 5,000,000 µs, so 6000 ms is still drawn at 5000.
    const Case cases[] = {
        { 0.08, true, -0.8, 500, -500, "Offset - \u00b5s" },
        { 0.15, true, -0.8, 1500, -0.8, "Offset - ms" },
        { 0.15, true, 2.0, 1500, 1.5, "Offset - ms" },
        { 0.5, true, -4.0, 3000, -3.0, "Offset - ms" },
        { 1.0, true, 12.0, 10000, 10.0, "Offset - ms" },
        { 2.0, true, 30.0, 20000, 20.0, "Offset - ms" },
        { 4.0, true, 70.0, 50000, 50.0, "Offset - ms" },
        { 0.08, false, -0.8, 5000000, -0.8, "Offset - ms" },
        { 400, false, 6000, 5000000, 5000, "Offset - ms" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ProbeMs);
        // 20 samples: the probe and 19 equal ones that bring the mean to the wanted value.
        const double rest = (20 * c.MeanAbsMs - std::fabs(c.ProbeMs)) / 19;
        // A negative rest would change the mean absolute value, so a row whose probe alone exceeds
        // 20 times the mean is rejected.
        ASSERT_GE(rest, 0);
        LoopStoreBuilder data;
        for (int i = 0; i < 20; ++i)
            data.Add(MinutesAfter(April19, 600 + i * 10), i == 5 ? c.ProbeMs : rest);
        LoopRebuildInputs inputs;
        inputs.ClipOffsets = c.Clip;
        const LoopRebuildResults results = charts.Build(data.store, inputs);
        EXPECT_EQ(results.OffsetClipLimit, c.Limit);
        EXPECT_DOUBLE_EQ(charts.offsets.Series(0).YValueAt(5), c.Drawn);
        EXPECT_DOUBLE_EQ(charts.offsetVsTOD.Series(0).YValueAt(5), c.Drawn);
        // The offset copy returned to the caller holds the same clipped values the charts draw.
        EXPECT_DOUBLE_EQ(results.OffsetCopy->YValueAt(5), c.Drawn);
        EXPECT_EQ(charts.offsets.LeftAxis().Title().Caption(), QString::fromUtf8(c.AxisTitle));
        EXPECT_EQ(charts.offsetVsTOD.LeftAxis().Title().Caption(), QString::fromUtf8(c.AxisTitle));
    }
}

TEST_F(LoopChartRebuild, DaySeriesFromHalfPastTenAtNightToHalfPastTenTwoDaysLater)
{
    LoopStoreBuilder data;
    data.AddRegular(MinutesAfter(April19, 22 * 60 + 30), 36 * 4 + 1, 15);
    LoopRebuildInputs inputs;
    inputs.PlotHours = 48;
    charts.Build(data.store, inputs);
    const char* titles[] = { "2020-Apr-19", "2020-Apr-20", "2020-Apr-21" };
    const std::uint32_t colours[] = { 0x000080, 0xFF00FF, 0x339966 };
    // 145 samples 15 minutes apart from 22:30 on the 19th: 6 fall on that day (22:30 to 23:45), 96
    // fill the 20th, and the last 43 run from 00:00 to 10:30 on the 21st.
    const std::size_t points[] = { 6, 96, 43 };
    for (TChart* chart : { &charts.offsetVsTOD, &charts.freqVsTOD }) {
        ASSERT_EQ(chart->SeriesCount(), 3u);
        for (std::size_t d = 0; d < 3; ++d) {
            const TChartSeries& day = chart->Series(d);
            EXPECT_EQ(day.Title(), titles[d]);
            EXPECT_EQ(day.SeriesColor(), ChartColor::FromRgb(colours[d]));
            EXPECT_EQ(day.PointCount(), points[d]);
            EXPECT_TRUE(day.XValues.DateTime);
            // Day series plot the time of day as a fraction of a day, so every X lies in [0, 1).
            EXPECT_GE(day.XValues[0], 0.0);
            EXPECT_LT(day.XValues[day.PointCount() - 1], 1.0);
        }
    }
}

TEST_F(LoopChartRebuild, RmsLevelPerClockHour)
{
    // 10:05, 10:25, 10:45, 11:05: the first three offsets make one level from 10:05 to
    // 11:05; the last sample is in no level. The samples the day before lie outside the
    // twelve-hour window and only make the store long enough to plot.
    LoopStoreBuilder data;
    data.AddRegular(MinutesAfter(April19 - 1, 8 * 60), 12, 5);
    const double offsets[] = { 0.01, 0.02, 0.04, 0.09 };
    for (int i = 0; i < 4; ++i)
        data.Add(MinutesAfter(April19, 605 + 20 * i), offsets[i]);
    const LoopRebuildResults results = charts.Build(data.store);
    ASSERT_EQ(results.PlottedPointCount, 4);
    const TChartSeries& rms = charts.offsets.Series(1);
    // The level is drawn as two points at its start and end with the same value, making a flat
    // step.
    ASSERT_EQ(rms.PointCount(), 2u);
    const double mean = (0.01 + 0.02 + 0.04) / 3;
    // Population standard deviation of the three offsets, divided by 3 rather than 2.
    const double sd = std::sqrt(
        ((0.01 - mean) * (0.01 - mean) + (0.02 - mean) * (0.02 - mean) + (0.04 - mean) * (0.04 - mean)) / 3);
    EXPECT_DOUBLE_EQ(rms.XValueAt(0), MinutesAfter(April19, 605));
    // The end is 605 + 60 = 665 minutes and comes from arithmetic on dates, hence the tolerance.
    EXPECT_NEAR(rms.XValueAt(1), MinutesAfter(April19, 665), 1e-9);
    EXPECT_NEAR(rms.YValueAt(0), sd * 1000, 1e-9); // µs, like the offsets
    EXPECT_EQ(rms.YValueAt(0), rms.YValueAt(1));
}

TEST_F(LoopChartRebuild, GapMarkers)
{
    struct Case
    {
        double GapMinutes;
        bool IgnoreGaps;
        bool Markers;
    };
    // A gap of more than 60 minutes adds two markers to each time series unless IgnoreDataGaps is
    // set; 59 minutes adds none, and ignoring gaps suppresses even a six-day gap.
    const Case cases[] = {
        { 61, false, true },
        { 59, false, false },
        { 61, true, false },
        { 6 * 1440, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.GapMinutes);
        LoopStoreBuilder data;
        const double start = MinutesAfter(April19, 0);
        for (int i = 0; i < 10; ++i)
            data.Add(MinutesAfter(start, i * 10), 0.01, 10 + i, 0.02, 6);
        // The first run's last sample is at 90 minutes, so the gap is exactly GapMinutes long.
        const double resume = MinutesAfter(start, 90 + c.GapMinutes);
        for (int i = 0; i < 10; ++i)
            data.Add(MinutesAfter(resume, i * 10), 0.01, 30, 0.02, 8);
        LoopRebuildInputs inputs;
        inputs.IgnoreDataGaps = c.IgnoreGaps;
        inputs.PlotHours = 168;
        charts.Build(data.store, inputs);

        // 20 samples plus the two markers.
        const std::size_t expected = c.Markers ? 22 : 20;
        for (TChart* chart : { &charts.offsets, &charts.absFrequency, &charts.frequency, &charts.jitter, &charts.poll })
            EXPECT_EQ(chart->Series(0).PointCount(), expected);
        EXPECT_EQ(charts.jitter.Series(1).PointCount(), expected);
        if (!c.Markers)
            continue;
        // The markers sit one second inside each end of the gap: just after the last sample before
        // it and just before the first sample after it.
        const double a = MinutesAfter(start, 90) + 1.0 / 86400;
        const double b = resume - 1.0 / 86400;
        struct Marker
        {
            const TChartSeries& Series;
            double Y;
        };
        // Markers lie at 0 for most series, at 4 for the poll series and at 19 for the absolute
        // frequency, which is the last frequency before the gap (the samples hold 10 to 19, then
        // 30).
        const Marker markers[] = {
            { charts.offsets.Series(0), 0 },
            { charts.absFrequency.Series(0), 19 },
            { charts.frequency.Series(0), 0 },
            { charts.jitter.Series(0), 0 },
            { charts.jitter.Series(1), 0 },
            { charts.poll.Series(0), 4 },
        };
        for (const Marker& m : markers) {
            EXPECT_DOUBLE_EQ(m.Series.XValueAt(10), a);
            EXPECT_DOUBLE_EQ(m.Series.XValueAt(11), b);
            EXPECT_EQ(m.Series.YValueAt(10), m.Y);
            EXPECT_EQ(m.Series.YValueAt(11), m.Y);
        }
        // The day series get the markers at the time of day.
        const TChartSeries& day = charts.offsetVsTOD.Series(charts.offsetVsTOD.SeriesCount() - 1);
        EXPECT_EQ(day.PointCount(), expected);
    }
}

// "Gaps as breaks": one point that is not a number in the middle of the gap breaks every
// line, the day series too; nothing drops to a floor, and a gap the charts would not mark
// is not broken either.
TEST_F(LoopChartRebuild, GapsAsBreaksBreakEveryLineOnceInTheGap)
{
    // 61 minutes is over the 60-minute marking threshold, and 59 minutes is under it.
    for (const double gapMinutes : { 61.0, 59.0 }) {
        SCOPED_TRACE(gapMinutes);
        LoopStoreBuilder data;
        const double start = MinutesAfter(April19, 0);
        for (int i = 0; i < 10; ++i)
            data.Add(MinutesAfter(start, i * 10), 0.01, 10 + i, 0.02, 6);
        const double resume = MinutesAfter(start, 90 + gapMinutes);
        for (int i = 0; i < 10; ++i)
            data.Add(MinutesAfter(resume, i * 10), 0.01, 30, 0.02, 8);
        LoopRebuildInputs inputs;
        inputs.GapsAsBreaks = true;
        inputs.PlotHours = 168;
        const LoopRebuildResults results = charts.Build(data.store, inputs);

        const bool broken = gapMinutes > 60;
        // For a 61-minute gap the break point falls 30.5 minutes after the 90-minute sample.
        const double middle = MinutesAfter(start, 90) + (resume - MinutesAfter(start, 90)) / 2;
        for (const TChartSeries* series : { &charts.offsets.Series(0), &charts.absFrequency.Series(0),
                 &charts.frequency.Series(0), &charts.jitter.Series(0), &charts.jitter.Series(1),
                 &charts.poll.Series(0) }) {
            // 20 samples plus one break point when the gap is broken.
            ASSERT_EQ(series->PointCount(), broken ? 21u : 20u);
            if (!broken)
                continue;
            EXPECT_DOUBLE_EQ(series->XValueAt(10), middle);
            EXPECT_TRUE(std::isnan(series->YValueAt(10)));
            // Only the break point may be non-finite; every sample stays a real number.
            for (std::size_t i = 0; i < series->PointCount(); ++i)
                EXPECT_EQ(std::isfinite(series->YValueAt(i)), i != 10) << i;
        }
        const TChartSeries& day = charts.offsetVsTOD.Series(charts.offsetVsTOD.SeriesCount() - 1);
        EXPECT_EQ(day.PointCount(), broken ? 21u : 20u);
        // The histogram's offsets are the samples alone.
        const OffsetHistogram histogram = BinOffsets(results.OffsetCopy->YValues.Values(), results.OffsetClipLimit);
        int counted = 0;
        for (const HistogramBin& bin : histogram.Bins)
            counted += bin.Count;
        // 20, not 21: the break point is absent from the histogram, and its mean stays finite.
        EXPECT_EQ(counted, 20);
        EXPECT_TRUE(std::isfinite(histogram.Mean));
    }
}

TEST_F(LoopChartRebuild, TooFewSamples)
{
    // 16 is the fewest samples plotted. At 15 every chart is left with no series, the offset copy
    // is empty and only the message comes back.
    for (int count : { 15, 16 }) {
        SCOPED_TRACE(count);
        LoopStoreBuilder data;
        data.AddRegular(MinutesAfter(April19, 600), count, 10);
        const LoopRebuildResults results = charts.Build(data.store);
        if (count == 15) {
            EXPECT_EQ(results.Messages, QStringList { "Too few data points (15), at least 16 are required." });
            EXPECT_FALSE(results.Plotted);
            EXPECT_TRUE(results.FilesHint.isEmpty());
            EXPECT_EQ(results.OffsetCopy->PointCount(), 0u);
            for (TChart* chart : charts.All())
                EXPECT_EQ(chart->SeriesCount(), 0u);
        } else {
            EXPECT_TRUE(results.Messages.isEmpty());
            EXPECT_TRUE(results.Plotted);
            EXPECT_EQ(results.PlottedPointCount, 16);
            EXPECT_EQ(charts.offsets.Series(0).PointCount(), 16u);
        }
    }
}

TEST_F(LoopChartRebuild, WindowLongerThanTheChartsTakeIsCutAtItsStart)
{
    // 60,000 samples 8 s apart lie within a week: the first plotted is the 57,601st from
    // the end, index 2399, and the warning names its time.
    LoopStoreBuilder data;
    const double start = MinutesAfter(April19, 0);
    for (int i = 0; i < 60000; ++i)
        data.Add(start + i * 8.0 / 86400);
    LoopRebuildInputs inputs;
    inputs.PlotHours = 168;
    inputs.HoursToAverage = 1;
    const LoopRebuildResults results = charts.Build(data.store, inputs);
    const double first = data.store.LoopTimes[0][2399]; // 05:19:52
    ASSERT_EQ(results.Messages.size(), 1);
    EXPECT_EQ(results.Messages[0], "Warning: too many points to plot!  Earliest will now be:\n2020-Apr-19 05:19");
    // 60,000 − 57,601 = 2,399 leading samples are dropped, and 2,399 × 8 s = 19,192 s after
    // midnight gives the 05:19:52 of the first plotted sample, which the message shows to the
    // minute.
    EXPECT_EQ(results.PlottedPointCount, 57601);
    EXPECT_EQ(results.FirstPlottedTime, first);
    EXPECT_EQ(charts.offsets.Series(0).PointCount(), 57601u);
    EXPECT_EQ(charts.offsets.Series(0).XValueAt(0), first);
    EXPECT_TRUE(results.FilesHint.startsWith("57601 loopstats values used from:"));
    // The cut is the charts' own: the whole week stays the Analysis page's span.
    EXPECT_EQ(results.PlottedFirst, 2399);
    EXPECT_EQ(results.SpanFirst, 0);
    EXPECT_EQ(results.FirstSpanTime, data.store.LoopTimes[0][0]);
}

TEST_F(LoopChartRebuild, ShortDataSetIsPlottedWhole)
{
    LoopStoreBuilder data;
    data.AddRegular(MinutesAfter(April19, 600), 20, 10);
    LoopRebuildInputs inputs;
    inputs.JitterScalePosition = 8;
    // A chosen scale position stops the automatic choice, so the jitter axis stays at position 8.
    inputs.JitterScaleChosen = true;
    const LoopRebuildResults results = charts.Build(data.store, inputs);
    EXPECT_EQ(results.PlottedPointCount, 20);
    EXPECT_EQ(results.FirstPlottedTime, data.store.LoopTimes[0][0]);
    EXPECT_EQ(results.SpanFirst, results.PlottedFirst);
    EXPECT_EQ(results.FirstSpanTime, results.FirstPlottedTime);
    // The window starts at the data set's first sample, whose average is 0.
    EXPECT_EQ(charts.jitter.Series(1).YValueAt(0), 0.0);
    EXPECT_EQ(charts.jitter.Series(1).YValueAt(1), static_cast<float>(0.02) * 1000.0); // single-precision sum
}

TEST_F(LoopChartRebuild, JitterScaleChoice)
{
    struct Case
    {
        double JitterMs;
        bool Chosen;
        bool Reload;
        int Position;
        int Expected;
        double LeftMax;
    };
    const Case cases[] = {
        { 0.08, false, false, 0, 7, 2000 },
        { 0.04, false, false, 0, 11, 100 },
        { 0.08, true, false, 14, 14, 10 },
        { 0.08, false, true, 9, 9, 500 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Expected);
        LoopStoreBuilder data;
        data.AddRegular(MinutesAfter(April19, 600), 30, 20, 0.01, c.JitterMs);
        LoopRebuildInputs inputs;
        inputs.JitterScaleChosen = c.Chosen;
        inputs.ReloadInProgress = c.Reload;
        inputs.JitterScalePosition = c.Position;
        const LoopRebuildResults results = charts.Build(data.store, inputs);
        EXPECT_EQ(results.JitterScalePosition, c.Expected);
        EXPECT_TRUE(results.JitterScaleChosen);
        EXPECT_EQ(charts.jitter.LeftAxis().Maximum(), c.LeftMax);
        EXPECT_EQ(charts.jitter.LeftAxis().Minimum(), 0);
        // The average's right axis always spans a tenth of the jitter's left axis.
        EXPECT_EQ(charts.jitter.RightAxis().Maximum(), c.LeftMax / 10);
        // The jitter and its average are clipped to their axes.
        EXPECT_EQ(charts.jitter.Series(0).YValueAt(3), std::min(c.JitterMs * 1000, c.LeftMax));
        EXPECT_LE(charts.jitter.Series(1).YValueAt(3), c.LeftMax / 10);
    }
}

// Builds the same data twice, the second time with an exponential average through BuildLoopCharts
// directly. Only the jitter average series may differ between the two builds.
TEST_F(LoopChartRebuild, WeightedChangesOnlyTheMovingAverage)
{
    LoopStoreBuilder data;
    for (int i = 0; i < 50; ++i)
        data.Add(MinutesAfter(April19, 600 + i * 10), 0.01 * (i % 7), 10 + 0.1 * (i % 3), 0.01 + 0.002 * (i % 5), 6);
    LoopRebuildInputs inputs;
    inputs.JitterScalePosition = 8;
    inputs.JitterScaleChosen = true;
    LoopChartsFixture weighted;
    charts.Build(data.store, inputs);
    inputs.ExponentialAverage = true;
    inputs.Store = &data.store;
    // LatestTime is the last sample's time, as set by hand for this direct call.
    inputs.LatestTime = data.store.LoopTimes[0].back();
    BuildLoopCharts(inputs, weighted.Set());
    const auto plain = charts.All();
    const auto other = weighted.All();
    for (std::size_t c = 0; c < plain.size(); ++c) {
        for (std::size_t s = 0; s < plain[c]->SeriesCount(); ++s) {
            const bool isAverage = plain[c] == &charts.jitter && s == 1;
            EXPECT_EQ(Ys(plain[c]->Series(s)) != Ys(other[c]->Series(s)), isAverage) << c << " " << s;
        }
    }
}

TEST_F(LoopChartRebuild, PollInterval)
{
    struct Case
    {
        std::int32_t Exponent;
        double Seconds; // 0: no point
    };
    // Exponents 0 to 30 give 2^exponent seconds, and 31 or −1 give no point. Cycling the 16
    // samples through these six rows drops samples 4, 5, 10 and 11, leaving 12 points.
    const Case cases[] = { { 6, 64 }, { 10, 1024 }, { 0, 1 }, { 30, 1073741824 }, { 31, 0 }, { -1, 0 } };
    LoopStoreBuilder data;
    for (int i = 0; i < 16; ++i) {
        const std::int32_t exponent = cases[i % 6].Exponent;
        data.Add(MinutesAfter(April19, 600 + i), 0.01, 10, 0.02, exponent);
    }
    charts.Build(data.store);
    std::vector<double> expected;
    for (int i = 0; i < 16; ++i)
        if (cases[i % 6].Seconds > 0)
            expected.push_back(cases[i % 6].Seconds);
    EXPECT_EQ(Ys(charts.poll.Series(0)), expected);
}

TEST_F(LoopChartRebuild, BottomAxisTitles)
{
    struct Case
    {
        QString Directory;
        double LastMinute;
        const char* Dated;
        const char* TimeOfDay;
    };
    // The second row ends at minute 1500, 01:00 on the 20th. Its span begins at 13:00 on the 19th,
    // so the end carries its own date, and the directory label is prefixed to both titles.
    const Case cases[] = {
        { "", 20 * 60 + 15, "2020-Apr-19 08:15 to 20:15 UTC", "Time (UTC)" },
        { "/var/log/ntpstats", 24 * 60 + 60, "/var/log/ntpstats  -  2020-Apr-19 13:00 to 2020-Apr-20 01:00 UTC",
            "/var/log/ntpstats  -  Time (UTC)" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Dated);
        LoopStoreBuilder data;
        const int count = 20;
        const double firstMinute = c.LastMinute - 12 * 60;
        for (int i = 0; i < count; ++i)
            data.Add(MinutesAfter(April19, firstMinute + i * (12.0 * 60 / (count - 1))));
        LoopRebuildInputs inputs;
        inputs.DirectoryLabel = c.Directory;
        charts.Build(data.store, inputs);
        for (TChart* chart : { &charts.offsets, &charts.jitter, &charts.frequency, &charts.absFrequency, &charts.poll })
            EXPECT_EQ(chart->BottomAxis().Title().Caption(), c.Dated);
        EXPECT_EQ(charts.offsetVsTOD.BottomAxis().Title().Caption(), c.TimeOfDay);
        EXPECT_EQ(charts.freqVsTOD.BottomAxis().Title().Caption(), c.TimeOfDay);
    }
}

TEST_F(LoopChartRebuild, FilesHint)
{
    LoopStoreBuilder data;
    data.AddRegular(MinutesAfter(April19, 600), 20, 10);
    LoopRebuildInputs inputs;
    inputs.LoopFilesRead = { "loopstats.20200418.gz", "loopstats.20200419" };
    const LoopRebuildResults results = charts.Build(data.store, inputs);
    // The hint is the count, a blank line, then each file read on its own line, in the order
    // given.
    EXPECT_EQ(results.FilesHint, "20 loopstats values used from:\n\nloopstats.20200418.gz\nloopstats.20200419\n");
}

TEST_F(LoopChartRebuild, NoDataAndBadInputsGiveSoundResults)
{
    // No store, an empty store: empty charts, no message.
    LoopRebuildInputs none;
    const LoopRebuildResults empty = BuildLoopCharts(none, charts.Set());
    EXPECT_FALSE(empty.Plotted);
    EXPECT_TRUE(empty.Messages.isEmpty());
    ASSERT_NE(empty.OffsetCopy, nullptr);

    // A store whose counts claim more than its arrays hold is read as far as they go.
    LoopStoreBuilder data;
    data.AddRegular(MinutesAfter(April19, 600), 20, 10);
    LoopStore lying = data.store;
    // The counts claim 1000 points and 3 data sets, but the arrays hold 20 points in one set.
    lying.PointCounts[0] = 1000;
    lying.DataSetCount = 3;
    EXPECT_EQ(charts.Build(lying).PlottedPointCount, 20);

    // Time stamps on or before day 0 (1899-12-30) still get their day series.
    LoopStoreBuilder ancient;
    // −3.5 is three and a half days before day 0.
    ancient.AddRegular(-3.5, 20, 10);
    EXPECT_EQ(charts.Build(ancient.store).PlottedPointCount, 20);
    EXPECT_EQ(charts.offsetVsTOD.SeriesCount(), 1u);

    // Control values outside their spinners' ranges are taken as the nearest end.
    struct Case
    {
        int PlotHours;
        int HoursToAverage;
        int JitterScale;
    };
    // Each field is below, far below or above its range. Building must still plot, report a
    // position from 0 to 17 and give a finite average at every point.
    for (const Case& c : { Case { 0, 0, -5 }, Case { -100, -1, 99 }, Case { 100000, 1000, 17 } }) {
        LoopRebuildInputs inputs;
        inputs.PlotHours = c.PlotHours;
        inputs.HoursToAverage = c.HoursToAverage;
        inputs.JitterScalePosition = c.JitterScale;
        inputs.JitterScaleChosen = true;
        const LoopRebuildResults results = charts.Build(data.store, inputs);
        EXPECT_TRUE(results.Plotted);
        EXPECT_GE(results.JitterScalePosition, 0);
        EXPECT_LE(results.JitterScalePosition, 17);
        for (double y : Ys(charts.jitter.Series(1)))
            EXPECT_TRUE(std::isfinite(y));
    }
}

} // namespace
