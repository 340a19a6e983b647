/*
 * Builds what the report draws beyond the document's own charts, and writes such charts to image
 * files. TemporarySeries puts extra series on one of the document's charts while the report takes
 * its image. It notes the series count and legend state when made, and puts both back when it
 * goes. AddJitterPercentileLines and AddHistogramMarks add their lines through a TemporarySeries,
 * so the document's jitter chart and histogram end up unchanged. PeerBandCharts and
 * OffsetFrequencyChart build new TChart models that the returned ExtraChart owns, taking colours,
 * captions and series from the document's charts. SaveChartModel writes any such model as PNG or
 * SVG.
 */
#include "report/ReportExtraCharts.h"

#include "chart/ChartRenderer.h"
#include "chart/TLineSeries.h"
#include "document/ChartCatalogue.h"
#include "document/ChartImageSaving.h"
#include "document/DocumentImages.h"
#include "document/StatisticsDocument.h"
#include "export/SaveImageFile.h"
#include "report/ReportStatsRow.h"
#include "report/ReportTexts.h"
#include "report/SvgImageFile.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The colours of the added marks. Each pair of points (1 % with 99 %, 5 % with 95 %) shares one
// colour on both the jitter chart and the histogram, so the two charts read alike.
constexpr ChartColor OuterMark { 150, 40, 170 }; // the 1 % and 99 % points: not the red of the data
constexpr ChartColor InnerMark { 230, 140, 0 }; // the 5 % and 95 % points
constexpr ChartColor MedianMark { 0, 110, 0 };
constexpr ChartColor SigmaMark { 30, 80, 200 };
constexpr ChartColor BandColour { 150, 150, 150 };

// A line series that starts empty and is named in the legend. dateTime is true for the charts
// against date (jitter, peers, frequency) and false for the histogram, whose X is the binned
// value.
std::unique_ptr<TLineSeries> Line(const QString& title, ChartColor colour, bool dateTime)
{
    auto series = std::make_unique<TLineSeries>();
    series->SetTitle(title);
    series->SetSeriesColor(colour);
    series->SetShowInLegend(true);
    series->XValues.DateTime = dateTime;
    return series;
}

// The X range of the series on a chart's left axis; false when they have no points.
bool LeftXRange(const TChart& chart, double& first, double& last)
{
    // Starting at +infinity and -infinity lets any finite X narrow the range. X values that are
    // not finite, such as NaN gap points, are skipped.
    first = std::numeric_limits<double>::infinity();
    last = -first;
    for (std::size_t s = 0; s < chart.SeriesCount(); ++s) {
        const TChartSeries& series = chart.Series(s);
        // Only left-axis series count, so a right-axis series cannot widen the span the lines are
        // drawn over.
        if (series.VertAxis() != VerticalAxis::Left)
            continue;
        for (std::size_t i = 0; i < series.PointCount(); ++i) {
            const double x = series.XValueAt(i);
            if (std::isfinite(x)) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    // Strict: a single point, or points all at one X (first = last = 5), gives false, because a
    // line of zero width has nothing to span.
    return first < last;
}

// Turns an address into a file-name part. ASCII letters, digits and dots stay; every other
// character becomes '-', so "fe80::1%eth0" gives "fe80--1-eth0". Two addresses can give the same
// name; PeerBandCharts tells them apart.
QString Sanitised(const QString& address)
{
    QString name;
    for (const QChar c : address)
        name += (c.isLetterOrNumber() && c.unicode() < 128) || c == u'.' ? c : QLatin1Char('-');
    return name;
}

} // namespace

// Takes its snapshot before anything is added, so original_ counts only the chart's own series.
TemporarySeries::TemporarySeries(TChart& chart)
    : chart_(chart)
    , original_(chart.SeriesCount())
    , legendShown_(chart.Legend().Visible())
{ }

TemporarySeries::~TemporarySeries()
{
    // Add appends after the chart's own series, so cutting the list back to original_ removes
    // exactly the added ones. The resize destroys them, and the kept series are attached again in
    // their old order.
    std::vector<std::unique_ptr<TChartSeries>> all = chart_.DetachAllSeries();
    all.resize(std::min(all.size(), original_));
    for (std::size_t i = 0; i < all.size(); ++i) {
        // Legend flags are restored only if ShowLegend saved them. Otherwise originalInLegend_ is
        // empty and the flags were never changed.
        if (i < originalInLegend_.size())
            all[i]->SetShowInLegend(originalInLegend_[i]);
        chart_.AttachSeries(std::move(all[i]));
    }
    chart_.Legend().SetVisible(legendShown_);
}

void TemporarySeries::ShowLegend()
{
    // Only the first call saves the flags. A second call would otherwise record the false it set
    // itself, and the destructor would then leave the chart's own series out of its legend for
    // good.
    if (originalInLegend_.empty())
        for (std::size_t i = 0; i < original_; ++i) {
            originalInLegend_.push_back(chart_.Series(i).ShowInLegend());
            chart_.Series(i).SetShowInLegend(false);
        }
    chart_.Legend().SetVisible(true);
}

void TemporarySeries::Add(std::unique_ptr<TChartSeries> series)
{
    chart_.AttachSeries(std::move(series));
}

// Adds nothing if the jitter chart or its model is missing, if the jitter has no percentile
// summary, or if the chart's left-axis series give no X range. The lines run from the first to the
// last X of those series.
void AddJitterPercentileLines(const StatisticsDocument& document, TemporarySeries& jitter)
{
    const DocumentChart* chart = document.FindChart(ChartId::Jitter);
    const std::optional<PercentileSummary> s = SummarisePercentiles(document.LoopWindow().Jitters);
    double first = 0;
    double last = 0;
    if (!chart || !chart->Model || !s || !LeftXRange(*chart->Model, first, last))
        return;
    // The chart's left axis is in microseconds, its top the scale chosen: a point above
    // it is drawn at it, and so is a line.
    const TChartAxis& left = chart->Model->LeftAxis();
    // An automatic maximum becomes infinity, so std::min below leaves the value as it is.
    const double top = left.MaximumIsAutomatic() ? std::numeric_limits<double>::infinity() : left.Maximum();
    const struct
    {
        const char* Title;
        double Value;
        ChartColor Colour;
    } lines[] = { { "1 %", s->P1, OuterMark }, { "5 %", s->P5, InnerMark }, { "95 %", s->P95, InnerMark },
        { "99 %", s->P99, OuterMark } };
    for (const auto& line : lines) {
        auto series = Line(QString::fromLatin1(line.Title), line.Colour, true);
        // The value is scaled by 1000 to the axis. A P99 of 0.25 gives 250; with a fixed maximum
        // of 200 the line is drawn at 200, and with an automatic one at 250.
        const double y = std::min(line.Value * 1000, top);
        series->AddPoint(first, y);
        series->AddPoint(last, y);
        jitter.Add(std::move(series));
    }
}

// The marks are vertical lines from 0 up to the tallest bin. They go at the percentiles and mean ±
// σ of the histogram's offset copy, the values its bins count.
void AddHistogramMarks(const StatisticsDocument& document, TemporarySeries& histogram)
{
    const TChart& chart = document.Histogram().Chart();
    if (chart.SeriesCount() == 0)
        return;
    double top = 0;
    // Series 0 is taken to be the bins. This is why they must already be made before this runs.
    const TChartSeries& bins = chart.Series(0);
    for (std::size_t i = 0; i < bins.PointCount(); ++i)
        top = std::max(top, bins.YValueAt(i));
    const ChartValues& values = document.Histogram().OffsetCopy().YValues.Values();
    const std::optional<PercentileSummary> s = SummarisePercentiles(values);
    // top <= 0 means no bins, or only empty ones: a mark of zero height would not show.
    if (!s || top <= 0)
        return;
    const auto mark = [&](const QString& title, ChartColor colour, std::initializer_list<double> xs) {
        auto series = Line(title, colour, false);
        // One series for a pair of marks, the pair apart by a point that is not a number.
        bool firstMark = true;
        // For { P1, P99 } the points are (P1,0), (P1,top), (P99,NaN), (P99,0), (P99,top). The NaN
        // breaks the line between the two marks, so a pair takes one series and one legend entry.
        for (const double x : xs) {
            if (!firstMark)
                series->AddPoint(x, std::numeric_limits<double>::quiet_NaN());
            series->AddPoint(x, 0);
            series->AddPoint(x, top);
            firstMark = false;
        }
        histogram.Add(std::move(series));
    };
    // With no standard deviation, sigma is 0 and both σ marks fall on the mean.
    const double sigma = s->StdDev.value_or(0);
    mark(QStringLiteral("1 %, 99 %"), OuterMark, { s->P1, s->P99 });
    mark(QStringLiteral("5 %, 95 %"), InnerMark, { s->P5, s->P95 });
    mark(QStringLiteral("50 %"), MedianMark, { s->P50 });
    mark(QString::fromUtf8("mean ± σ"), SigmaMark, { s->Mean - sigma, s->Mean + sigma });
    // Called after the marks are added; the legend then names only them, since the bins are taken
    // out of it.
    histogram.ShowLegend();
}

// Returns no charts without the document's peer offset chart model, which supplies the background
// colour and bottom caption. A peer is skipped when it has no offsets or its times do not match
// them one for one.
std::vector<ExtraChart> PeerBandCharts(const StatisticsDocument& document, bool chrony, const QString& peerSpan)
{
    std::vector<ExtraChart> charts;
    const DocumentChart* peerChart = document.FindChart(ChartId::PeerstatsOffset);
    if (!peerChart || !peerChart->Model)
        return charts;
    QStringList stems;
    for (const PeerSamples& peer : document.PeerChartSamples()) {
        const std::size_t n = peer.Offsets.size();
        if (n == 0 || peer.OffsetTimes.size() != n)
            continue;
        // The delays of the same records, where the delay chart kept every one of them.
        const bool band = peer.Delays.size() == n;
        double size = 0;
        for (std::size_t i = 0; i < n; ++i)
            size = std::max(size, std::fabs(peer.Offsets[i]) + (band ? peer.Delays[i] / 2 : 0));
        // Below 1 the chart is drawn in µs. An offset of 0.3 with a delay of 0.8 gives size 0.7,
        // so the line is drawn at 300 µs and the band at 700 and -100.
        const bool micro = size < 1;
        const double factor = micro ? 1000 : 1;

        auto model = std::make_unique<TChart>();
        ConfigureChart(*model, ChartId::PeerstatsOffset);
        model->RemoveAllSeries();
        model->SetColor(peerChart->Model->Color());
        model->SetTitle(peer.Address);
        model->Legend().SetVisible(false);
        model->LeftAxis().Title().SetCaption(micro ? QString::fromUtf8("Offset - µs") : QStringLiteral("Offset - ms"));
        model->BottomAxis().Title().SetCaption(peerChart->Model->BottomAxis().Title().Caption());
        auto offset = Line(peer.Address, peer.Colour, true);
        auto upper = Line(QStringLiteral("+½ delay"), BandColour, true);
        auto lower = Line(QStringLiteral("−½ delay"), BandColour, true);
        for (std::size_t i = 0; i < n; ++i) {
            const double t = peer.OffsetTimes[i];
            const double y = peer.Offsets[i];
            offset->AddPoint(t, y * factor);
            if (band) {
                upper->AddPoint(t, (y + peer.Delays[i] / 2) * factor);
                lower->AddPoint(t, (y - peer.Delays[i] / 2) * factor);
            }
        }
        // The band lines are attached before the offset, so the offset comes last among the
        // series.
        if (band) {
            model->AttachSeries(std::move(upper));
            model->AttachSeries(std::move(lower));
        }
        model->AttachSeries(std::move(offset));

        ExtraChart chart;
        chart.FileStem = QStringLiteral("_peer_band-") + Sanitised(peer.Address);
        // If a sanitised stem is already taken, '_' is appended until it is free. For example,
        // "_peer_band-a" becomes "_peer_band-a_" for the second peer with that name.
        while (stems.contains(chart.FileStem))
            chart.FileStem += QLatin1Char('_');
        stems.append(chart.FileStem);
        chart.Title = QStringLiteral("Peer %1: offset and ± half delay").arg(peer.Address);
        ReportWording wording;
        wording.Chrony = chrony;
        // chrony chooses the wording of the explanation and of the log field named in the stats
        // line.
        chart.Description = PeerBandExplanation(wording)
            + (band ? QString() : QStringLiteral(" Not every offset of this peer has its delay drawn, so no band."));
        StatsLineParts parts;
        parts.Summary = SummariseScaledPercentiles(peer.Offsets.Shown, { peer.Offsets.Divisor(), 1.0 });
        parts.TimeInMs = true;
        parts.Counted = QStringLiteral("samples of this peer over the peer span (%1)").arg(peerSpan);
        parts.Field = LogField(LoggedQuantity::PeerOffset, chrony);
        chart.Stats = StatsLine(parts);
        chart.Model = std::move(model);
        // Small charts are grouped into a grid on the page.
        chart.Small = true;
        charts.push_back(std::move(chart));
    }
    return charts;
}

// Returns nullptr if either the loop offset chart or the absolute frequency chart is missing, has
// no model, or has no series. The new chart takes the offset chart's size, colour and axis
// captions.
std::unique_ptr<ExtraChart> OffsetFrequencyChart(
    const StatisticsDocument& document, const ReportSpans& spans, bool chrony)
{
    const DocumentChart* offsets = document.FindChart(ChartId::Offsets);
    const DocumentChart* frequencies = document.FindChart(ChartId::AbsFrequency);
    if (!offsets || !offsets->Model || !frequencies || !frequencies->Model || offsets->Model->SeriesCount() == 0
        || frequencies->Model->SeriesCount() == 0)
        return nullptr;
    auto model = std::make_unique<TChart>();
    ConfigureChart(*model, ChartId::Offsets);
    model->RemoveAllSeries();
    model->SetColor(offsets->Model->Color());
    model->SetTitle(QStringLiteral("Offset and frequency versus date"));
    model->SetSize(offsets->Model->Width(), offsets->Model->Height());
    model->LeftAxis().Title().SetCaption(offsets->Model->LeftAxis().Title().Caption());
    model->BottomAxis().Title().SetCaption(offsets->Model->BottomAxis().Title().Caption());
    model->RightAxis().Title().SetCaption(QStringLiteral("Frequency - ppm"));
    model->RightAxis().SetAutomatic(true);
    // The newest data set's lines, as the two charts draw them (gap markers and all).
    auto offset = Line(QStringLiteral("Offset"), ChartColor(0, 0, 200), true);
    const std::size_t count = offsets->Model->SeriesCount();
    // Per the note, each data set adds an offset and then an RMS series, so the second to last is
    // the newest offset. With a single series, index 0 is used.
    offset->CopyFrom(offsets->Model->Series(count >= 2 ? count - 2 : 0)); // each data set: its offset, its RMS
    // Title, colour and legend flag are set again after CopyFrom, so the new chart's own names and
    // colours are used whatever the copy brought.
    offset->SetTitle(QStringLiteral("Offset"));
    offset->SetSeriesColor(ChartColor(0, 0, 200));
    offset->SetShowInLegend(true);
    auto frequency = Line(QStringLiteral("Frequency"), ChartColor(200, 60, 0), true);
    frequency->CopyFrom(frequencies->Model->Series(frequencies->Model->SeriesCount() - 1));
    frequency->SetTitle(QStringLiteral("Frequency"));
    frequency->SetSeriesColor(ChartColor(200, 60, 0));
    frequency->SetShowInLegend(true);
    // Frequency goes on the right axis, scaled automatically, because its ppm values bear no
    // relation to the offset axis.
    frequency->SetVertAxis(VerticalAxis::Right);
    model->AttachSeries(std::move(offset));
    model->AttachSeries(std::move(frequency));

    auto chart = std::make_unique<ExtraChart>();
    chart->FileStem = QStringLiteral("_offset_frequency");
    chart->Title = QStringLiteral("Offset and frequency");
    ReportWording wording;
    wording.Chrony = chrony;
    chart->Description = OffsetFrequencyExplanation(wording);
    // The two stats lines are joined by '\n', which the page turns into a line break.
    chart->Stats = QStringLiteral("Offset: ") + ChartStatsLine(document, offsets->Row, spans, chrony)
        + QStringLiteral("\nFrequency: ") + ChartStatsLine(document, frequencies->Row, spans, chrony);
    chart->Model = std::move(model);
    return chart;
}

// PNG goes through RenderChartImage. Any other format takes the SVG path at the chart's own size,
// with the same title and description metadata.
bool SaveChartModel(const TChart& chart, const QString& path, ImageFormat format)
{
    if (format == ImageFormat::Png)
        return SaveImageFile(RenderChartImage(chart), path, ChartImageMetadata());
    const QSize size(chart.Width(), chart.Height());
    const PngTextMetadata metadata = ChartImageMetadata();
    return SaveSvgImage(
        size, metadata.Title, metadata.Description,
        [&chart, size](QPainter& painter) {
            // The white fill comes first, so the SVG has a background behind what DrawTo paints.
            painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
            DrawTo(chart, painter, QRect(QPoint(0, 0), size));
        },
        path);
}
