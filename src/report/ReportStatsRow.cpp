/*
 * Builds the statistics line under each report chart. ChartStatsLine picks, by chart id, the
 * values to summarise (the loop window's arrays, every peer's samples, or the points of the
 * chart's own model), runs SummarisePercentiles on them and passes the summary, unit, count
 * wording and log field to StatsLine. DecimalsFor and Number set digits and signs, LessMean
 * centres frequencies, SampleValues drops points that only mark gaps, and LogField names the
 * source field for either daemon.
 */
#include "report/ReportStatsRow.h"

#include "chart/TChartSeries.h"
#include "document/AnalysisSummary.h"
#include "document/ChartCatalogue.h"
#include "document/StatisticsDocument.h"
#include "report/ReportSources.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

// Decimals that give the spread of the values (1 % to 99 %, else the largest) three
// significant digits, at most six: a frequency of -14.8 ppm that varies by 0.4 ppm keeps
// the digits that vary.
int DecimalsFor(const PercentileSummary& s)
{
    // A spread of 0.4 ppm: log10 is −0.40 and its floor −1, so 2 − (−1) = 3 decimals; a spread of
    // 250 gives 0, and one of 1e−8 would give 10, clamped to 6.
    double size = s.P99 - s.P1;
    // A zero, negative or NaN spread (all samples equal, say) falls back to the largest finite
    // magnitude among P1, P99 and the mean: values all 5.0 give size 5 and 2 decimals.
    if (!(size > 0) || !std::isfinite(size)) {
        size = 0;
        for (const double v : { s.P1, s.P99, s.Mean })
            if (std::isfinite(v))
                size = std::max(size, std::fabs(v));
    }
    if (size == 0)
        return 0;
    return std::clamp(2 - int(std::floor(std::log10(size))), 0, 6);
}

QString Number(double v, int decimals)
{
    QString text = QString::number(v, 'f', decimals);
    // −0.004 at two decimals prints "-0.00", which parses as zero, so the sign goes.
    if (text.startsWith(u'-') && text.toDouble() == 0)
        text.remove(0, 1); // -0.00 would claim a sign the value lost in rounding
    // Every remaining ASCII hyphen becomes the typographic minus sign U+2212.
    return text.replace(u'-', QChar(0x2212));
}

std::vector<double> LessMean(std::span<const double> values)
{
    // The mean counts finite values only; non-finite ones stay non-finite in the output. 10, 12,
    // NaN gives −1, 1, NaN; with no finite value the input comes back unchanged.
    double sum = 0;
    std::size_t n = 0;
    for (const double v : values)
        if (std::isfinite(v)) {
            sum += v;
            ++n;
        }
    std::vector<double> out(values.begin(), values.end());
    if (n > 0)
        for (double& v : out)
            v -= sum / double(n);
    return out;
}

} // namespace

QString StatsLine(const StatsLineParts& parts)
{
    if (!parts.Summary)
        return QString();
    // The summary is rescaled before DecimalsFor runs, so the decimals suit the unit shown rather
    // than milliseconds.
    const TimeSummary scaled = parts.TimeInMs ? InUnitThatKeepsDigits(*parts.Summary, TimeUnit::Ms)
                                              : TimeSummary { *parts.Summary, parts.Unit };
    const PercentileSummary& s = scaled.Summary;
    const int d = DecimalsFor(s);
    const QString unit = scaled.Unit.isEmpty() ? QString() : QLatin1Char(' ') + scaled.Unit;
    QStringList items;
    items << QStringLiteral("1 %: ") + Number(s.P1, d) << QStringLiteral("5 %: ") + Number(s.P5, d)
          << QStringLiteral("50 %: ") + Number(s.P50, d) << QStringLiteral("95 %: ") + Number(s.P95, d)
          << QStringLiteral("99 %: ") + Number(s.P99, d);
    // σ is optional in the summary; without it the line says "none" instead of a number.
    items << QString::fromUtf8("σ: ") + (s.StdDev ? Number(*s.StdDev, d) : QStringLiteral("none"));
    items << QStringLiteral("mean: ") + Number(s.Mean, d) + unit;
    // The count uses the English locale (2,701), followed by the caller's phrase of what was
    // counted.
    items << QLocale(QLocale::English).toString(qlonglong(s.Samples)) + QLatin1Char(' ') + parts.Counted;
    if (!parts.Field.isEmpty())
        items << QStringLiteral("from ") + parts.Field;
    return items.join(QString::fromUtf8(" · "));
}

std::vector<double> SampleValues(const TChartSeries& series, std::span<const double> sortedSampleTimes)
{
    std::vector<double> values;
    values.reserve(series.PointCount());
    for (std::size_t i = 0; i < series.PointCount(); ++i) {
        const double y = series.YValueAt(i);
        // std::binary_search needs sortedSampleTimes ascending. X must equal a sample time
        // exactly, so a point drawn a second off a sample to mark a gap finds no match and is
        // dropped, as is any non-finite Y.
        if (std::isfinite(y)
            && std::binary_search(sortedSampleTimes.begin(), sortedSampleTimes.end(), series.XValueAt(i)))
            values.push_back(y);
    }
    return values;
}

QString LogField(LoggedQuantity q, bool chrony)
{
    // For chronyd the offset and frequency come from the tracking log with their sign turned
    // round, as the charts draw them; ntpd's texts name loopstats and peerstats field numbers.
    if (chrony) {
        switch (q) {
        case LoggedQuantity::LoopOffset:
            return QStringLiteral("tracking.log \"Offset\" (sign turned round)");
        case LoggedQuantity::LoopFrequency:
            return QStringLiteral("tracking.log \"Freq ppm\" (sign turned round)");
        case LoggedQuantity::LoopJitter:
            return QStringLiteral("tracking.log \"Offset sd\"");
        case LoggedQuantity::LoopPoll:
            return QStringLiteral("measurements.log \"LP\" of the source synchronised to");
        case LoggedQuantity::PeerOffset:
            return QStringLiteral("measurements.log \"Offset\", refclocks.log \"Cooked offset\"");
        case LoggedQuantity::PeerDelay:
            return QStringLiteral("measurements.log \"Peer del.\"");
        case LoggedQuantity::PeerDispersion:
            return QStringLiteral("measurements.log \"Peer disp.\", refclocks.log \"Disp.\"");
        case LoggedQuantity::PeerJitter:
            return QStringLiteral("statistics.log \"Std dev'n\"");
        }
    }
    switch (q) {
    case LoggedQuantity::LoopOffset:
        return QStringLiteral("loopstats field 3 (offset)");
    case LoggedQuantity::LoopFrequency:
        return QStringLiteral("loopstats field 4 (frequency)");
    case LoggedQuantity::LoopJitter:
        return QStringLiteral("loopstats field 5 (jitter)");
    case LoggedQuantity::LoopPoll:
        return QStringLiteral("loopstats field 7 (time constant τ, drawn as 2^τ s)");
    case LoggedQuantity::PeerOffset:
        return QStringLiteral("peerstats field 5 (offset)");
    case LoggedQuantity::PeerDelay:
        return QStringLiteral("peerstats field 6 (delay)");
    case LoggedQuantity::PeerDispersion:
        return QStringLiteral("peerstats field 7 (dispersion)");
    case LoggedQuantity::PeerJitter:
        return QStringLiteral("peerstats field 8 (jitter)");
    }
    return QString();
}

QString ChartStatsLine(const StatisticsDocument& document, const ChartRow& row, const ReportSpans& spans, bool chrony)
{
    const LoopWindowSamples& loop = document.LoopWindow();
    StatsLineParts parts;
    // The loop span by default; the poll and peer cases below replace it with their own wording.
    parts.Counted = QStringLiteral("samples over the loop span (%1)").arg(spans.Loop);
    switch (row.Id) {
    case ChartId::Offsets:
    case ChartId::OffsetVsTOD:
        // Both offset charts summarise the same loop offsets, which are in ms and so shown in the
        // unit that keeps their digits.
        parts.Summary = SummarisePercentiles(loop.Offsets);
        parts.TimeInMs = true;
        parts.Field = LogField(LoggedQuantity::LoopOffset, chrony);
        break;
    case ChartId::AbsFrequency:
        parts.Summary = SummarisePercentiles(loop.Frequencies);
        parts.Unit = QStringLiteral("ppm");
        parts.Field = LogField(LoggedQuantity::LoopFrequency, chrony);
        break;
    case ChartId::Frequency:
    case ChartId::FreqVsTOD:
        // These charts plot frequency less its mean, so their line summarises the centred values;
        // the absolute chart above uses the raw ones. The unit stays ppm.
        parts.Summary = SummarisePercentiles(LessMean(loop.Frequencies));
        parts.Unit = QStringLiteral("ppm");
        parts.Field = LogField(LoggedQuantity::LoopFrequency, chrony) + QStringLiteral(", less its mean");
        break;
    case ChartId::Jitter:
        parts.Summary = SummarisePercentiles(loop.Jitters);
        parts.TimeInMs = true;
        parts.Field = LogField(LoggedQuantity::LoopJitter, chrony);
        break;
    case ChartId::LoopstatsPollInterval: {
        // The poll line comes from the points the chart draws, pooled over all its series; without
        // a model or any series there is no line.
        const DocumentChart* chart = document.FindChart(row.Id);
        if (!chart || !chart->Model || chart->Model->SeriesCount() == 0)
            return QString();
        // A sorted copy, because SampleValues binary-searches the times; matching on them leaves
        // the gap points out.
        std::vector<double> times(loop.Times.begin(), loop.Times.end());
        std::sort(times.begin(), times.end());
        std::vector<double> values;
        for (std::size_t s = 0; s < chart->Model->SeriesCount(); ++s) {
            const std::vector<double> some = SampleValues(chart->Model->Series(s), times);
            values.insert(values.end(), some.begin(), some.end());
        }
        parts.Summary = SummarisePercentiles(values);
        parts.Unit = QStringLiteral("s");
        parts.Counted = QStringLiteral("samples with a polling interval, on the loop charts (%1)").arg(spans.Loop);
        parts.Field = LogField(LoggedQuantity::LoopPoll, chrony);
        break;
    }
    case ChartId::PeerstatsOffset:
    case ChartId::PeerstatsDelay:
    case ChartId::PeerstatsJitter: {
        std::vector<double> values;
        // Every peer's values go into one summary; the nested choice picks offsets, delays, or,
        // for the jitter chart, jitters, and LogField gets the matching quantity.
        for (const PeerSamples& peer : document.PeerChartSamples()) {
            const PeerChartValues& shown = row.Id == ChartId::PeerstatsOffset ? peer.Offsets
                : row.Id == ChartId::PeerstatsDelay                           ? peer.Delays
                                                                              : peer.Jitters;
            for (std::size_t i = 0; i < shown.size(); ++i)
                values.push_back(shown[i]);
        }
        parts.Summary = SummarisePercentiles(values);
        parts.TimeInMs = true;
        parts.Counted = QStringLiteral("samples of all peers together over the peer span (%1)").arg(spans.Peer);
        parts.Field = LogField(row.Id == ChartId::PeerstatsOffset ? LoggedQuantity::PeerOffset
                : row.Id == ChartId::PeerstatsDelay               ? LoggedQuantity::PeerDelay
                                                                  : LoggedQuantity::PeerJitter,
            chrony);
        break;
    }
    case ChartId::PeerstatsDispersion: {
        const DocumentChart* chart = document.FindChart(row.Id);
        if (!chart || !chart->Model)
            return QString();
        // The axis says whether the points were put into microseconds.
        const double divisor = chart->Model->LeftAxis().Title().Caption().contains(QString::fromUtf8("µs")) ? 1000 : 1;
        std::vector<double> values;
        // Unlike the poll case, every point of every series is kept, with no match against sample
        // times.
        for (std::size_t s = 0; s < chart->Model->SeriesCount(); ++s) {
            const TChartSeries& series = chart->Model->Series(s);
            for (std::size_t i = 0; i < series.PointCount(); ++i)
                values.push_back(series.YValueAt(i) / divisor);
        }
        parts.Summary = SummarisePercentiles(values);
        parts.TimeInMs = true;
        parts.Counted = QStringLiteral("samples of all peers together over the peer span (%1)").arg(spans.Peer);
        parts.Field = LogField(LoggedQuantity::PeerDispersion, chrony);
        break;
    }
    default:
        // Any other chart id, such as the stability chart, gets no line.
        return QString();
    }
    return StatsLine(parts);
}
