#pragma once

#include "analysis/ClockStability.h"
#include "document/AnalysisSamples.h"

#include <QString>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

class TChart;

// One curve of the stability chart: a statistic of the loop's or a peer's offsets.
struct StabilityCurve
{
    QString Name; // "Loop ADEV", "192.168.0.5 ADEV": legend and CSV
    ChartColor Colour;
    StabilityStatistic Statistic = StabilityStatistic::Adev;
    std::vector<StabilityPoint> Points;
};

// What the stability chart and its data show.
struct StabilityEstimates
{
    std::vector<StabilityCurve> Curves; // curves without points are left out
    QString Span; // "2023-Feb-25 00:00 to 12:00 UTC"; empty without data
    std::int64_t LoopSamples = 0; // the loop samples of the span behind the estimates
    double Confidence = 0.683;

    bool Empty() const { return Curves.empty(); }
};

// The title the chart has while no averaging time can be estimated.
QString NotEnoughDataTitle();

// Every statistic of the loop's offsets in the Analysis span and, with withPeers, each
// peer's ADEV from its offset records within the same span (all of them when there is no
// loop span). Offsets are read as phases in seconds; intervals hold with `confidence`.
StabilityEstimates EstimateStability(const LoopWindowSamples& loop, std::span<const PeerSamples> peers,
    bool withPeers, const QString& zoneLabel, double confidence = 0.683);

// The line under the chart naming the loop's dominant noise at short and at long tau
// ("Dominant noise: white PM at short τ, white FM at long τ"); empty when no noise type
// was told.
QString DominantNoiseText(const StabilityEstimates& estimates);

// The stability chart's fixed design, applied to a chart just reset: log-log in two
// panes on one axis of averaging times, the deviations (fractions) above, the time
// statistics (seconds) below, their powers of ten written as such (10⁻⁹).
void ConfigureStabilityChart(TChart& chart);

// Fills the stability chart with the curves of the statistics shown: the deviations in
// the upper pane, the time statistics (TDEV, MTIE, TIE rms, in seconds) in the lower one,
// on one tau axis spanning the points drawn. A point with an interval has its bars, one
// of the Allan family without one is hollow. The title is "Stability versus averaging
// time  -  " with the span and the sample count, or NotEnoughDataTitle().
void BuildStabilityChart(const StabilityEstimates& estimates, TChart& chart,
    const std::array<bool, StabilityStatisticCount>& shown = DefaultStabilityShown);

// Every curve as CSV, whatever is shown: "series,tau,deviation,low,high,n,alpha,edf",
// then one row per point; tau in seconds and the values with 9 significant digits; low,
// high and edf empty without an interval, alpha without a noise type.
QString StabilityCsv(const StabilityEstimates& estimates);
