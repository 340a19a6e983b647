/*
 * Turns loop and peer offset samples into stability curves, draws them on a log-log error-bar
 * chart and writes them as CSV. EstimateStability fills one StabilityEstimates value with named,
 * coloured curves, the span text and the sample count. BuildStabilityChart and StabilityCsv read
 * only that value, so the chart can be redrawn with another choice of statistics without
 * estimating again. ConfigureStabilityChart sets the fixed axes once, while BuildStabilityChart
 * replaces the series and retunes the tau axis on every call. Peer estimates run as separate
 * tasks, one per peer.
 */
#include "document/StabilityChart.h"

#include "analysis/NoiseIdentification.h"
#include "chart/TChart.h"
#include "chart/TErrorBarSeries.h"
#include "core/SharedWork.h"
#include "export/ChartCsv.h"
#include "loopcharts/LoopChartRebuild.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace {

// One colour per statistic, apart from the peers' colours, which the peer charts use.
constexpr std::array<ChartColor, StabilityStatisticCount> StatisticColours { ChartColor { 200, 0, 0 },
    ChartColor { 0, 140, 0 }, ChartColor { 120, 60, 200 }, ChartColor { 0, 90, 210 }, ChartColor { 0, 150, 170 },
    ChartColor { 205, 120, 0 }, ChartColor { 160, 30, 110 }, ChartColor { 90, 90, 90 } };

// The name comes as a string_view, which need not end in a null, so it is converted with its
// explicit length.
QString NoiseName(int alpha)
{
    const std::string_view name = NoiseTypeName(alpha);
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

// What a point's hover text says beyond tau, sigma and n.
QString PointNote(const StabilityPoint& point, double confidence)
{
    // The interval line and the edf line appear together, only for a point with an interval; the
    // noise line is independent, so the note holds zero to three lines and is empty when neither
    // applies.
    QStringList lines;
    if (point.HasInterval()) {
        // confidence is a fraction, so 0.683 prints as 68.3 with three significant digits.
        lines << QStringLiteral("%1 % interval: %2 … %3")
                     .arg(QString::number(confidence * 100, 'g', 3), QString::number(point.Low, 'g', 4),
                         QString::number(point.High, 'g', 4))
              << QStringLiteral("edf = ") + QString::number(point.Edf, 'f', 1);
    }
    if (point.Alpha)
        lines << QStringLiteral("noise: ") + NoiseName(*point.Alpha);
    return lines.join(QLatin1Char('\n'));
}

// The noise type told most often among the points, the first of equals.
std::optional<int> MostFrequentAlpha(std::span<const StabilityPoint> points)
{
    std::map<int, int> counts;
    std::optional<int> best;
    for (const StabilityPoint& point : points) {
        if (!point.Alpha)
            continue;
        // A type takes the lead only when its count strictly exceeds the leader's. For alphas 0,
        // 1, 1, 0 the leader is 0, then 1 on reaching 2, and the last 0 only ties at 2, so 1 wins.
        // Points without alpha are skipped, and no alpha at all gives an empty result.
        const int count = ++counts[*point.Alpha];
        if (!best || count > counts[*best])
            best = *point.Alpha;
    }
    return best;
}

// Curves without points are dropped here; since every curve enters the estimates through this
// function, each curve in them has at least one point.
void AddCurve(StabilityEstimates& estimates, const QString& name, ChartColor colour, StabilityStatistic statistic,
    const std::vector<StabilityPoint>& points)
{
    if (!points.empty())
        estimates.Curves.push_back({ name, colour, statistic, points });
}

// Joins owner and statistic name with one space; the owner "Loop" gives a name starting "Loop ",
// the prefix DominantNoiseText looks for.
QString SeriesName(const QString& owner, StabilityStatistic statistic)
{
    const std::string_view name = StabilityStatisticName(statistic);
    return owner + QLatin1Char(' ') + QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

// Day numbers and offsets (milliseconds) as phases in seconds.
std::vector<double> Seconds(std::span<const double> milliseconds)
{
    // Copies the input and divides each copy by 1000, so 2.5 ms becomes 0.0025 s.
    std::vector<double> seconds(milliseconds.begin(), milliseconds.end());
    for (double& v : seconds)
        v /= 1000.0;
    return seconds;
}

} // namespace

QString NotEnoughDataTitle()
{
    return QStringLiteral("Not enough data for a stability estimate");
}

StabilityEstimates EstimateStability(const LoopWindowSamples& loop, std::span<const PeerSamples> peers,
    bool withPeers, const QString& zoneLabel, double confidence)
{
    StabilityEstimates estimates;
    estimates.Confidence = confidence;
    // Times and offsets are paired by index; any surplus in the longer column is ignored.
    const std::size_t loopCount = std::min(loop.Times.size(), loop.Offsets.size());
    // With no loop samples the window stays infinite, so every peer record passes the filter
    // below.
    double from = -INFINITY;
    double to = INFINITY;
    if (loopCount > 0) {
        const std::span<const double> times(loop.Times.data(), loopCount);
        StabilityOptions options;
        options.Confidence = confidence;
        const ClockStability stability
            = EstimateClockStability(times, Seconds({ loop.Offsets.data(), loopCount }), options);
        for (const StabilityStatistic statistic : AllStabilityStatistics)
            AddCurve(estimates, SeriesName(QStringLiteral("Loop"), statistic),
                StatisticColours[static_cast<std::size_t>(statistic)], statistic, stability.Of(statistic));
        // The loop's earliest and latest sample times bound the peer records used, so loop and
        // peer curves cover the same stretch.
        const auto [lowest, highest] = std::minmax_element(times.begin(), times.end());
        from = *lowest;
        to = *highest;
        // The span text comes from the loop's plotted window and latest time, not from the minimum
        // and maximum just found.
        estimates.Span = PlottedSpanText(loop.FirstPlottedTime, loop.LatestTime, zoneLabel);
        estimates.LoopSamples = static_cast<std::int64_t>(loopCount);
    }
    if (!withPeers)
        return estimates;

    // Each peer's estimate is its own: they are made on whichever core is free.
    struct PeerEstimate
    {
        ClockStability Stability;
        // From starts at +infinity and To at -infinity, so a peer with no usable record leaves
        // them crossed and does not widen the overall span below.
        double From = INFINITY;
        double To = -INFINITY;
    };
    std::vector<PeerEstimate> perPeer(peers.size());
    // Each task writes only its own slot perPeer[k]; the loop after the work reads the slots in
    // peer order.
    RunSharedWork(peers.size(), [&](std::size_t k) {
        const PeerSamples& peer = peers[k];
        PeerEstimate& estimate = perPeer[k];
        std::vector<double> times;
        std::vector<double> phases;
        const std::size_t n = std::min(peer.OffsetTimes.size(), peer.Offsets.size());
        for (std::size_t i = 0; i < n; ++i) {
            const double t = peer.OffsetTimes[i];
            // Records outside the loop's time range are skipped; only finite times widen the
            // peer's own span.
            if (t < from || t > to)
                continue;
            times.push_back(t);
            // Peer offsets are converted from milliseconds to seconds, as the loop's are.
            phases.push_back(peer.Offsets[i] / 1000.0);
            if (std::isfinite(t)) {
                estimate.From = std::min(estimate.From, t);
                estimate.To = std::max(estimate.To, t);
            }
        }
        StabilityOptions options;
        options.Confidence = confidence;
        // Wanted is cleared and only ADEV set, so each peer gets that one statistic, while the
        // loop is estimated with the default choice.
        options.Wanted = {};
        options.Wanted[static_cast<std::size_t>(StabilityStatistic::Adev)] = true;
        estimate.Stability = EstimateClockStability(times, phases, options);
    });
    double peersFrom = INFINITY;
    double peersTo = -INFINITY;
    // Curves end up loop first, then one ADEV curve per peer in peer order, with empty ones
    // dropped by AddCurve.
    for (std::size_t k = 0; k < peers.size(); ++k) {
        AddCurve(estimates, SeriesName(peers[k].Address, StabilityStatistic::Adev), peers[k].Colour,
            StabilityStatistic::Adev, perPeer[k].Stability.Of(StabilityStatistic::Adev));
        peersFrom = std::min(peersFrom, perPeer[k].From);
        peersTo = std::max(peersTo, perPeer[k].To);
    }
    // Without a loop window the span is that of the peer records used.
    if (estimates.Span.isEmpty() && peersFrom <= peersTo)
        estimates.Span = PlottedSpanText(peersFrom, peersTo, zoneLabel);
    return estimates;
}

QString DominantNoiseText(const StabilityEstimates& estimates)
{
    // The loop's ADEV carries the noise type of every tau it lists.
    const auto loop = std::find_if(estimates.Curves.begin(), estimates.Curves.end(), [](const StabilityCurve& curve) {
        return curve.Statistic == StabilityStatistic::Adev && curve.Name.startsWith(QLatin1String("Loop "));
    });
    if (loop == estimates.Curves.end())
        return QString();
    const std::span<const StabilityPoint> points(loop->Points);
    // The points split into halves, the odd one going to the short half: 5 points give 3 short and
    // 2 long, and 1 point gives 1 short and none long, leaving longTau empty.
    const std::size_t half = (points.size() + 1) / 2;
    const std::optional<int> shortTau = MostFrequentAlpha(points.first(half));
    const std::optional<int> longTau = MostFrequentAlpha(points.last(points.size() - half));
    if (!shortTau && !longTau)
        return QString();
    // A half without any noise type, or two halves that agree, gives the single-type wording.
    if (!shortTau || !longTau || *shortTau == *longTau)
        return QStringLiteral("Dominant noise: %1 at every τ").arg(NoiseName(shortTau ? *shortTau : *longTau));
    return QStringLiteral("Dominant noise: %1 at short τ, %2 at long τ").arg(NoiseName(*shortTau), NoiseName(*longTau));
}

void ConfigureStabilityChart(TChart& chart)
{
    chart.SetTitle(QStringLiteral("Stability versus averaging time"));
    chart.SetMarginUnits(MarginUnits::Pixels);
    chart.SetMargins(3, 3, 3, 3);
    chart.SetStackedPanes(true);
    chart.Legend().SetLegendStyle(LegendStyle::Series);
    chart.Legend().SetFontSeriesColor(true);
    TChartAxis& bottom = chart.BottomAxis();
    bottom.Title().SetCaption(QStringLiteral("Averaging time τ - s"));
    chart.LeftAxis().Title().SetCaption(QStringLiteral("Deviation"));
    chart.RightAxis().Title().SetCaption(QStringLiteral("Time error - s"));
    // Its pane is labelled on the left, so its title reads upwards as the left axis's does.
    chart.RightAxis().Title().SetAngle(chart.LeftAxis().Title().Angle());
    bottom.SetAxisValuesFormat(QStringLiteral("#.######"));
    // All three axes are logarithmic with decade ticks; BuildStabilityChart may later turn the
    // bottom axis's decade ticks off.
    for (TChartAxis* axis : { &bottom, &chart.LeftAxis(), &chart.RightAxis() }) {
        axis->SetLogarithmic(true);
        axis->SetDecadeTicks(true);
    }
    chart.LeftAxis().SetAxisValuesFormat(QStringLiteral("0.##×10^0"));
    chart.RightAxis().SetAxisValuesFormat(QStringLiteral("0.##×10^0"));
}

void BuildStabilityChart(
    const StabilityEstimates& estimates, TChart& chart, const std::array<bool, StabilityStatisticCount>& shown)
{
    // Each call starts from an empty chart, so it can be repeated with a different shown set.
    RemoveAllSeries(chart);
    double lowestTau = INFINITY;
    double highestTau = -INFINITY;
    for (const StabilityCurve& curve : estimates.Curves) {
        // Curves of statistics not shown are skipped here but still appear in the CSV.
        if (!shown[static_cast<std::size_t>(curve.Statistic)])
            continue;
        // Time statistics go on the right axis with seconds as their value unit; deviations have
        // no unit.
        const bool time = IsTimeStatistic(curve.Statistic);
        auto series = std::make_unique<TErrorBarSeries>();
        series->SetTitle(curve.Name);
        series->SetSeriesColor(curve.Colour);
        series->SetValueNames(QStringLiteral("τ"), QStringLiteral("s"), QStringLiteral("σ"),
            time ? QStringLiteral("s") : QString());
        if (time)
            series->SetVertAxis(VerticalAxis::Right);
        series->BeginUpdate();
        for (const StabilityPoint& point : curve.Points) {
            // A deviation of 0 (a straight or exactly periodic phase) has no place on a
            // logarithmic axis; the data file still lists it.
            if (!(point.Deviation > 0) || !(point.TauSeconds > 0))
                continue;
            // Hollow marks a statistic that normally has an interval but lacks one at this point;
            // without an interval low and high equal the deviation, giving a bar of zero length.
            const bool hollow = HasConfidenceInterval(curve.Statistic) && !point.HasInterval();
            const double low = point.HasInterval() ? point.Low : point.Deviation;
            const double high = point.HasInterval() ? point.High : point.Deviation;
            series->AddBar(point.TauSeconds, point.Deviation, low, high, point.Terms,
                PointNote(point, estimates.Confidence), hollow);
            lowestTau = std::min(lowestTau, point.TauSeconds);
            highestTau = std::max(highestTau, point.TauSeconds);
        }
        series->EndUpdate();
        // A series whose points were all filtered out is discarded, so SeriesCount counts only
        // drawn curves.
        if (series->PointCount() > 0)
            AttachSeries(chart, std::move(series));
    }
    // The tau axis spans the points drawn, a little beyond them so that the end points and
    // their bars stay clear of the frame. Decade ticks alone would leave an axis of less
    // than a decade or two with hardly a label, so such an axis gets its 1-2-5 ticks.
    TChartAxis& bottom = chart.BottomAxis();
    // Taus from 1 to 64 s give an axis from about 0.714 to 89.6 s, and since 64 is below 100 the
    // decade ticks are turned off. With no point drawn, lowestTau stays above highestTau and the
    // axis returns to automatic.
    if (lowestTau <= highestTau) {
        SetRange(bottom, lowestTau / 1.4, highestTau * 1.4);
        bottom.SetDecadeTicks(highestTau / lowestTau >= 100);
    } else {
        bottom.SetAutomatic(true);
        bottom.SetDecadeTicks(true);
    }
    // The foot is cleared on an empty chart, so no noise line sits under the not-enough-data
    // title.
    chart.SetFoot(chart.SeriesCount() == 0 ? QString() : DominantNoiseText(estimates));
    if (chart.SeriesCount() == 0) {
        chart.SetTitle(NotEnoughDataTitle());
        return;
    }
    QString title = QStringLiteral("Stability versus averaging time  -  ") + estimates.Span;
    // The sample count is added only when loop samples were used; a chart from peers alone shows
    // just the span.
    if (estimates.LoopSamples > 0)
        title += QStringLiteral(", %1 samples").arg(estimates.LoopSamples);
    chart.SetTitle(title);
}

QString StabilityCsv(const StabilityEstimates& estimates)
{
    // Rows follow the curves' order and keep every point, including the zero deviations the chart
    // leaves out.
    QString text = QStringLiteral("series,tau,deviation,low,high,n,alpha,edf\n");
    const QLatin1Char comma(',');
    for (const StabilityCurve& curve : estimates.Curves)
        for (const StabilityPoint& point : curve.Points) {
            const bool interval = point.HasInterval();
            // Low, high and edf are left empty together when there is no interval, and alpha is
            // empty without a noise type; n is written with QString::number rather than CsvNumber.
            text += CsvField(curve.Name) + comma + CsvNumber(point.TauSeconds) + comma + CsvNumber(point.Deviation)
                + comma + (interval ? CsvNumber(point.Low) : QString()) + comma
                + (interval ? CsvNumber(point.High) : QString()) + comma + QString::number(point.Terms) + comma
                + (point.Alpha ? QString::number(*point.Alpha) : QString()) + comma
                + (interval ? CsvNumber(point.Edf) : QString()) + QLatin1Char('\n');
        }
    return text;
}
