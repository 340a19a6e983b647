#include "document/ChartCatalogue.h"

#include "chart/TChart.h"
#include "document/StabilityChart.h"
#include "loopcharts/OffsetHistogramModel.h"
#include "peers/PeerRebuild.h"

#include <vector>

namespace {
using enum ChartGroup;

// The designs of the loop charts: times on the bottom axis, offsets and frequencies in
// "#.###" labels, legends in their series' colours.
LineChartDesign LoopLineDesign(const char* title, const char* bottomTitle, const char* leftTitle, LegendStyle legend)
{
    return { .Title = title,
        .BottomTitle = bottomTitle,
        .LeftTitle = leftTitle,
        .LeftValuesFormat = "#.###",
        .LegendStyle = legend,
        .FontSeriesColor = true };
}

// The peer charts: one line per peer, in milliseconds, dates on the bottom axis from
// the placeholder on.
LineChartDesign PeerLineDesign(const char* title, const char* leftTitle)
{
    return { .Title = title,
        .BottomTitle = "Time - UTC",
        .LeftTitle = leftTitle,
        .LegendStyle = LegendStyle::Series,
        .FontSeriesColor = true,
        .Placeholder = PlaceholderSeries::DateTimeLine };
}

std::vector<ChartRow> BuiltInRows()
{
    return {
        { .Id = ChartId::Offsets,
            .Group = Loop,
            .ControlName = "ChartOffsets",
            .PageName = "TabSheetOffset",
            .PageCaption = "Offset vs. date",
            .FileSuffix = "_offset",
            .DatesItsGroup = true,
            .Fill = ChartFill::LoopRebuild,
            .LoopSlot = &LoopChartSet::Offsets,
            .Line = LoopLineDesign("Offset versus date", "Date & Time - UTC", "Offset - µs", LegendStyle::Automatic),
            .Explanation = OffsetExplanation },
        { .Id = ChartId::OffsetVsTOD,
            .Group = Loop,
            .ControlName = "ChartOffsetVsTOD",
            .PageName = "TabSheetOffsetVsTOD",
            .PageCaption = "Offset vs. time of day",
            .FileSuffix = "_offset-tod",
            .Fill = ChartFill::LoopRebuild,
            .LoopSlot = &LoopChartSet::OffsetVsTOD,
            .Csv = ChartCsvLayout::TimeOfDaySeries,
            .Line = LoopLineDesign("Offset versus time of day", "Time - UTC", "Offset - µs", LegendStyle::Series),
            .Explanation = OffsetVsTimeOfDayExplanation },
        { .Id = ChartId::AbsFrequency,
            .Group = Loop,
            .ControlName = "ChartAbsFrequency",
            .PageName = "TabSheetAbsFrequency",
            .PageCaption = "Frequency vs. date",
            .FileSuffix = "_abs_frequency",
            .Fill = ChartFill::LoopRebuild,
            .LoopSlot = &LoopChartSet::AbsFrequency,
            .Line = LoopLineDesign(
                "Frequency offset versus date", "Date & Time - UTC", "Frequency offset - ppm", LegendStyle::Automatic),
            .Explanation = FrequencyExplanation },
        { .Id = ChartId::Frequency,
            .Group = Loop,
            .ControlName = "ChartFrequency",
            .PageName = "TabSheetFrequency",
            .PageCaption = "Frequency delta vs. date",
            .FileSuffix = "_frequency",
            .Fill = ChartFill::LoopRebuild,
            .LoopSlot = &LoopChartSet::Frequency,
            .Line = LoopLineDesign("Relative frequency error versus date", "Date & Time - UTC",
                "Frequency error variation - ppm", LegendStyle::Automatic),
            .Explanation = FrequencyDeltaExplanation },
        { .Id = ChartId::FreqVsTOD,
            .Group = Loop,
            .ControlName = "ChartFreqVsTOD",
            .PageName = "TabSheetFreqVsTOD",
            .PageCaption = "Frequency delta vs. time of day",
            .FileSuffix = "_frequency-tod",
            .Fill = ChartFill::LoopRebuild,
            .LoopSlot = &LoopChartSet::FreqVsTOD,
            .Csv = ChartCsvLayout::TimeOfDaySeries,
            .Line = LoopLineDesign("Relative frequency error versus time of day", "Time - UTC",
                "Frequency error variation - ppm", LegendStyle::Series),
            .Explanation = FrequencyVsTimeOfDayExplanation },
        { .Id = ChartId::Jitter,
            .Group = Loop,
            .ControlName = "ChartJitter",
            .PageName = "TabSheetJitter",
            .PageCaption = "Jitter",
            .FileSuffix = "_jitter",
            .Fill = ChartFill::LoopRebuild,
            .LoopSlot = &LoopChartSet::Jitter,
            .Line = { .Title = "Jitter versus date",
                .BottomTitle = "Date & Time - UTC",
                .LeftTitle = "Jitter - µs",
                .LeftValuesFormat = "#.###",
                .LeftFixed = true,
                .LeftMinimum = 0,
                .LeftMaximum = 100,
                .RightTitle = "Moving average - µs",
                .RightMinimum = 0.01,
                .RightMaximum = 0.99,
                .Placeholder = PlaceholderSeries::RightAxisLine },
            .Explanation = JitterExplanation },
        { .Id = ChartId::LoopstatsPollInterval,
            .Group = Loop,
            .ControlName = "ChartLoopstatsPollInterval",
            .PageName = "TabSheetLoopstatsPollInterval",
            .PageCaption = "Poll Interval",
            .FileSuffix = "_poll_int",
            .Fill = ChartFill::LoopRebuild,
            .LoopSlot = &LoopChartSet::LoopstatsPollInterval,
            .Line = { .Title = "Poll interval versus date",
                .BottomTitle = "Time - UTC",
                .LeftTitle = "Poll interval - seconds",
                .LeftFixed = true,
                .LeftMinimum = 8,
                .LeftMaximum = 4096,
                .LeftLogarithmic = true,
                .LegendStyle = LegendStyle::Series },
            .Explanation = PollIntervalExplanation },
        { .Id = ChartId::Histo,
            .Group = ChartGroup::Histogram,
            .ControlName = "ChartHisto",
            .FileSuffix = "_histogram",
            .SavedAsImage = false,
            .Fill = ChartFill::Histogram,
            .Csv = ChartCsvLayout::Histogram,
            .Design = ConfigureHistogramChart,
            .Explanation = HistogramExplanation },
        { .Id = ChartId::Stability,
            .Group = Analysis,
            .ControlName = "ChartStability",
            .PageName = "TabSheetStability",
            .PageCaption = "Stability",
            .FileSuffix = "_stability",
            .Fill = ChartFill::StabilityEstimates,
            .Csv = ChartCsvLayout::Stability,
            .Design = ConfigureStabilityChart,
            .Explanation = StabilityExplanation },
        { .Id = ChartId::AnalysisSummary,
            .Group = Analysis,
            .ControlName = "StringGridSummary",
            .PageName = "TabSheetSummary",
            .PageCaption = "Summary",
            .FileSuffix = "_summary",
            .Fill = ChartFill::SummaryTable,
            .Csv = ChartCsvLayout::SummaryTable },
        { .Id = ChartId::PeerTable,
            .Group = Peer,
            .ControlName = "StringGridPeerstats",
            .PageName = "TabSheetPeerTable",
            .PageCaption = "Table",
            .FileSuffix = "_peerstats",
            .Fill = ChartFill::PeerTable,
            .Csv = ChartCsvLayout::PeerTable },
        { .Id = ChartId::PeerstatsOffset,
            .Group = Peer,
            .ControlName = "ChartPeerstatsOffset",
            .PageName = "TabSheetPeerOffset",
            .PageCaption = "Offset",
            .FileSuffix = "_peer_offset",
            .DatesItsGroup = true,
            .Fill = ChartFill::PeerRebuild,
            .PeerSlot = PeerOffsetChart,
            .Line = PeerLineDesign("Peer offset versus date", "Offset - milliseconds"),
            .Explanation = PeerOffsetExplanation },
        { .Id = ChartId::PeerstatsDelay,
            .Group = Peer,
            .ControlName = "ChartPeerstatsDelay",
            .PageName = "TabSheetPeerDelay",
            .PageCaption = "Delay",
            .FileSuffix = "_peer_delay",
            .Fill = ChartFill::PeerRebuild,
            .PeerSlot = PeerDelayChart,
            .Line = PeerLineDesign("Peer delay versus date", "Delay - milliseconds"),
            .Explanation = PeerDelayExplanation },
        { .Id = ChartId::PeerstatsDispersion,
            .Group = Peer,
            .ControlName = "ChartPeerstatsDispersion",
            .PageName = "TabSheetDispersion",
            .PageCaption = "Dispersion",
            .FileSuffix = "_peer_dispersion",
            .Fill = ChartFill::PeerRebuild,
            .PeerSlot = PeerDispersionChart,
            .Line = PeerLineDesign("Peer dispersion versus date", "Dispersion - milliseconds"),
            .Explanation = PeerDispersionExplanation },
        { .Id = ChartId::PeerstatsJitter,
            .Group = Peer,
            .ControlName = "ChartPeerstatsJitter",
            .PageName = "TabSheetPeerJitter",
            .PageCaption = "Jitter",
            .FileSuffix = "_peer_jitter",
            .Fill = ChartFill::PeerRebuild,
            .PeerSlot = PeerJitterChart,
            .Line = PeerLineDesign("Peer jitter versus date", "Jitter - milliseconds"),
            .Explanation = PeerJitterExplanation },
    };
}

} // namespace

std::span<const ChartRow> ChartCatalogue()
{
    static const std::vector<ChartRow> rows = BuiltInRows();
    return rows;
}

const ChartRow* FindCatalogueRow(ChartId id)
{
    for (const ChartRow& row : ChartCatalogue())
        if (row.Id == id)
            return &row;
    return nullptr;
}

void ConfigureChart(TChart& chart, const ChartRow& row)
{
    ResetChart(chart);
    if (row.Design != nullptr)
        row.Design(chart);
    else if (row.Line.Title != nullptr)
        ApplyLineChartDesign(chart, row.Line);
}

void ConfigureChart(TChart& chart, ChartId id)
{
    if (const ChartRow* row = FindCatalogueRow(id))
        ConfigureChart(chart, *row);
    else
        ResetChart(chart);
}

QString PageCaption(ChartId id)
{
    const ChartRow* row = FindCatalogueRow(id);
    return row != nullptr ? QString::fromUtf8(row->PageCaption) : QString();
}
