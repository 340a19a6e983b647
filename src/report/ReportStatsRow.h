#pragma once

#include "analysis/PercentileSummary.h"

#include <QString>

#include <optional>
#include <span>
#include <vector>

struct ChartRow;
struct ReportSpans;
class StatisticsDocument;
class TChartSeries;

// The line of statistics under each chart of the report: the 1, 5, 50, 95 and 99 %
// points, σ, mean and count of what the chart plots, the span they cover and the field
// of the log they come from. The numbers are those of the samples as logged: points that
// only mark a gap are not samples, and a value drawn at the chart's edge counts as logged.

// One quantity's line: "1 %: -3.20 · 5 %: ... · σ: 1.30 · mean: 0.01 µs · 2,701 samples
// over the loop span (2023-02-25 04:53 to ...) · from loopstats field 3 (offset)".
// Times are given in ms, shown in ns, µs or ms, whichever keeps the digits; unit is
// written after other values as it is ("ppm", "s").
struct StatsLineParts
{
    std::optional<PercentileSummary> Summary;
    bool TimeInMs = false; // a time in milliseconds: shown in the unit that suits it
    QString Unit; // otherwise the values' own unit
    QString Counted; // "samples over the loop span (...)": what the count counts
    QString Field; // "loopstats field 3 (offset)"
};
QString StatsLine(const StatsLineParts& parts);

// The finite Y values of a series whose X is one of the sorted sample times: the points
// a gap adds are left out.
std::vector<double> SampleValues(const TChartSeries& series, std::span<const double> sortedSampleTimes);

// The line under a chart of the document's catalogue; empty for a chart that plots no
// time series of its own (the stability chart) or one without samples.
QString ChartStatsLine(const StatisticsDocument& document, const ChartRow& row, const ReportSpans& spans, bool chrony);

// The log field of a quantity, as the line names it.
enum class LoggedQuantity {
    LoopOffset,
    LoopFrequency,
    LoopJitter,
    LoopPoll,
    PeerOffset,
    PeerDelay,
    PeerDispersion,
    PeerJitter
};
QString LogField(LoggedQuantity quantity, bool chrony);
