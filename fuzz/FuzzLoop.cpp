// A loop statistics file read into the loop store (first, then appended), and the seven
// loop charts rebuilt from that store, as a user opening the file would have them.

#include "FuzzCheck.h"
#include "FuzzScratchDirectory.h"
#include "chart/TChart.h"
#include "document/ChartCatalogue.h"
#include "ingest/StatisticsFiles.h"
#include "ingest/StatisticsReaders.h"
#include "loopcharts/LoopChartRebuild.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

namespace {

// Checks the store after a read: exactly one data set, a count that is not negative, and the four
// value arrays plus the poll exponents each at least that long. Arrays may run past the count;
// only the first count entries must be finite.
void CheckStore(const LoopStore& store)
{
    FuzzCheck(store.DataSetCount == 1, "the reader keeps one data set");
    const auto count = static_cast<std::size_t>(store.PointCounts[0]);
    FuzzCheck(store.PointCounts[0] >= 0, "point count is not negative");
    for (const auto* values :
        { &store.LoopTimes[0], &store.LoopOffsets[0], &store.LoopFrequencies[0], &store.LoopJitters[0] }) {
        // Uses at least rather than equality, so spare room beyond the counted records is allowed.
        FuzzCheck(values->size() >= count, "arrays hold every counted record");
        for (std::size_t i = 0; i < count; ++i)
            FuzzCheck(std::isfinite((*values)[i]), "stored values are finite");
    }
    FuzzCheck(store.LoopPollExponents[0].size() >= count, "poll exponents hold every record");
}

// Fails if any axis range is infinite or NaN, or if its minimum is above its maximum, and also on
// any plotted point with a non-finite X or Y.
void CheckChart(const TChart& chart)
{
    for (const TChartAxis* axis : { &chart.LeftAxis(), &chart.RightAxis(), &chart.BottomAxis() }) {
        FuzzCheck(std::isfinite(axis->Minimum()) && std::isfinite(axis->Maximum()), "axis ranges are finite");
        FuzzCheck(axis->Minimum() <= axis->Maximum(), "axis minimum is not above its maximum");
    }
    for (std::size_t s = 0; s < chart.SeriesCount(); ++s) {
        const TChartSeries& series = chart.Series(s);
        for (std::size_t i = 0; i < series.PointCount(); ++i) {
            if (std::isfinite(series.XValueAt(i)) && std::isfinite(series.YValueAt(i)))
                continue;
            // The message is built only for a bad point and names the chart and series titles, so
            // a failure shows which of the seven charts broke.
            const std::string what = "plotted points are finite (chart \"" + chart.Title().toStdString()
                + "\", series \"" + series.Title().toStdString() + "\")";
            FuzzCheck(false, what.c_str());
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The scratch file gets a daily loop statistics name, as a real file would have.
    const QString name = FuzzScratchDirectory::Instance().Write(QStringLiteral("loopstats.20200419"), data, size);

    // The options follow from the input's length, so they vary without a header that
    // would stop the seeds from being plain statistics files.
    StatisticsFiles files;
    // The first read passes true and the second false; the doubling check below shows that false
    // adds to what is already stored.
    files.ReadFile(NtpLoopstats(), name, true);
    CheckStore(files.Result().Loop);
    FuzzCheck(files.Result().LoopFilesRead.size() == 1, "the file is named as read");
    // Kept so the second read can be compared with it: 5 records after one read must become 10
    // after two.
    const std::int32_t once = files.Result().Loop.PointCounts[0];

    files.ReadFile(NtpLoopstats(), name, false);
    CheckStore(files.Result().Loop);
    FuzzCheck(files.Result().Loop.PointCounts[0] == 2 * once, "a file read twice stores its records twice");
    FuzzCheck(std::isfinite(files.Result().LatestTime), "the latest time is finite");

    // The charts as the window makes them, in the order of their identifiers.
    std::array<TChart, 7> charts;
    // Chart identifiers from Offsets are taken as seven consecutive values, so charts[i] gets
    // Offsets plus i.
    for (std::size_t i = 0; i < charts.size(); ++i)
        ConfigureChart(charts[i], static_cast<ChartId>(static_cast<int>(ChartId::Offsets) + static_cast<int>(i)));
    // The set holds pointers into the array, so the array must stay alive for as long as
    // BuildLoopCharts uses them.
    const LoopChartSet set { &charts[0], &charts[1], &charts[2], &charts[3], &charts[4], &charts[5], &charts[6] };
    LoopRebuildInputs inputs;
    inputs.Store = &files.Result().Loop;
    inputs.LatestTime = files.Result().LatestTime;
    inputs.LoopFilesRead = files.Result().LoopFilesRead;
    // Each option reads different bits of the size, giving PlotHours 12 to 168, HoursToAverage 1
    // to 12 and JitterScalePosition 0 to 17. For size 100: PlotHours 62, HoursToAverage 2, both
    // averaging flags false, ClipOffsets false because 100/32 is 3, which is odd, and
    // JitterScalePosition 1.
    inputs.PlotHours = 12 + static_cast<int>(size / 2 % 157);
    inputs.HoursToAverage = 1 + static_cast<int>(size / 4 % 12);
    inputs.ExponentialAverage = size / 8 % 2 != 0;
    inputs.IgnoreDataGaps = size / 16 % 2 != 0;
    inputs.ClipOffsets = size / 32 % 2 == 0;
    inputs.JitterScalePosition = static_cast<int>(size / 64 % 18);
    const LoopRebuildResults results = BuildLoopCharts(inputs, set);
    for (const TChart& chart : charts)
        CheckChart(chart);
    // Required even when the file holds no records.
    FuzzCheck(results.OffsetCopy != nullptr, "the histogram always gets a series");
    return 0;
}
