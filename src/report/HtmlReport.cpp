#include "report/HtmlReport.h"

#include "TallimerVersion.h"
#include "core/DateTime.h"
#include "core/SharedWork.h"
#include "document/ChartDataExport.h"
#include "document/StatisticsDocument.h"
#include "report/ReportExtraCharts.h"
#include "report/ReportHtml.h"
#include "report/ReportPage.h"
#include "report/ReportSources.h"
#include "report/ReportStatsRow.h"
#include "report/ReportSummary.h"
#include "report/ReportTexts.h"
#include "report/StagedFiles.h"

#include <QDateTime>
#include <QSaveFile>
#include <QSysInfo>

#include <atomic>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace {

const QString IndexFile = QStringLiteral("index.html");
const QString SummaryCsv = QStringLiteral("_summary.csv");

QString AnchorOf(const ChartRow& row)
{
    QString anchor = QStringLiteral("chart-");
    for (const QChar c : QString::fromLatin1(row.FileSuffix).mid(1))
        anchor += c.isLetterOrNumber() && c.unicode() < 128 ? c : QLatin1Char('-');
    return anchor;
}

ReportTable PeerTable(const StatisticsDocument& document)
{
    ReportTable table;
    const std::vector<PeerTableRow>& rows = document.PeerTableRows();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const QStringList cells(rows[r].begin(), rows[r].end());
        if (r == 0)
            table.Headers = cells;
        else
            table.Rows.push_back(cells);
    }
    return table;
}

bool WriteText(const QString& path, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QString NameOnly(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// Marks each summary row with the span it covers: the loop rows the loop charts' span,
// the peer rows the peer pages'.
void MarkSpans(ReportTable& table)
{
    if (table.Headers.isEmpty())
        return;
    table.Headers.insert(1, QStringLiteral("Span"));
    for (QStringList& row : table.Rows) {
        const bool loop = !row.isEmpty() && row.front().trimmed().startsWith(QStringLiteral("Loop "));
        row.insert(1, loop ? QStringLiteral("loop") : QStringLiteral("peer"));
    }
}

class ReportWriter
{
public:
    ReportWriter(StatisticsDocument& document, const HtmlReportOptions& options)
        : document_(document)
        , options_(options)
        , staged_(options.Directory)
    { }

    HtmlReportResult Write()
    {
        HtmlReportResult result;
        if (document_.Files().LoopDirectory.isEmpty()) {
            result.Result = HtmlReportResult::Outcome::NoLoopStatistics;
            return result;
        }
        wording_.Chrony = StatisticsAreChrony(document_.Files());
        wording_.GapsAsBreaks = options_.Settings.GapsAsBreaks;
        wording_.IgnoreDataGaps = options_.Settings.IgnoreDataGaps;
        spans_ = DescribeSpans(document_, options_.Settings.PlotHours);
        if (!staged_.IsValid() || !WriteData() || !WriteCharts())
            return result;
        Describe();
        if (!WriteText(staged_.StagingDirectory() + IndexFile, ReportHtml(page_)))
            return result;
        publish_.append(IndexFile);
        result.PublishedFiles = staged_.Publish(publish_);
        if (result.PublishedFiles.size() == publish_.size())
            result.Result = HtmlReportResult::Outcome::Written;
        return result;
    }

private:
    // The data first: the histogram is binned on the way, before it is drawn.
    bool WriteData()
    {
        const ChartDataExportResult data = ExportChartData(document_, staged_.StagingDirectory(), false);
        for (const QString& path : data.SavedFiles)
            csvFiles_.append(NameOnly(path));
        return data.FailedFiles.isEmpty();
    }

    // A file of the page: staged under this name and published with it.
    QString Staged(const QString& name)
    {
        publish_.append(name);
        return staged_.StagingDirectory() + name;
    }

    // The chart drawn at its size, then narrower for small screens, then at its size again.
    void AddImages(
        ReportChart& entry, TChart* model, const QString& stem, const std::function<bool(const QString&)>& save)
    {
        const QString extension = ImageExtension(options_.Format);
        entry.ImageFile = stem + extension;
        const QString wide = Staged(entry.ImageFile);
        if (!model || model->Width() <= ReportNarrowWidth) {
            jobs_.push_back([save, wide] { return save(wide); });
            return;
        }
        entry.NarrowImageFile = stem + QStringLiteral("-narrow") + extension;
        entry.NarrowImageSize = QSize(ReportNarrowWidth, ReportNarrowHeight);
        const QString narrow = Staged(entry.NarrowImageFile);
        jobs_.push_back([save, wide, narrow, model] {
            const QSize size(model->Width(), model->Height());
            bool written = save(wide);
            model->SetSize(ReportNarrowWidth, ReportNarrowHeight);
            written = save(narrow) && written;
            model->SetSize(size.width(), size.height());
            return written;
        });
    }

    void AddExtraChart(ExtraChart& extra)
    {
        ReportChart entry;
        entry.Anchor = QStringLiteral("chart-") + extra.FileStem.mid(1);
        entry.Title = extra.Title;
        entry.Description = extra.Description;
        entry.Stats = extra.Stats;
        entry.Small = extra.Small;
        if (extra.Small)
            extra.Model->SetSize(ReportSmallWidth, ReportSmallHeight);
        entry.ImageSize = QSize(extra.Model->Width(), extra.Model->Height());
        const TChart* model = extra.Model.get();
        const ImageFormat format = options_.Format;
        AddImages(entry, extra.Model.get(), extra.FileStem,
            [model, format](const QString& path) { return SaveChartModel(*model, path, format); });
        page_.Charts.push_back(entry);
        extraModels_.push_back(std::move(extra.Model));
    }

    bool WriteCharts()
    {
        const bool peers = document_.Files().HavePeerData;
        std::unique_ptr<ExtraChart> offsetFrequency = OffsetFrequencyChart(document_, spans_, wording_.Chrony);
        std::vector<ExtraChart> peerBands;
        if (peers)
            peerBands = PeerBandCharts(document_, wording_.Chrony, spans_.Peer);
        const std::span<const DocumentChart> charts = document_.Charts();
        for (std::size_t c = 0; c < charts.size(); ++c) {
            const DocumentChart& chart = charts[c];
            // Tables (no model) are shown as tables of the page, not as pictures.
            if (!chart.Model || (chart.Row.Group == ChartGroup::Peer && !peers))
                continue;
            if (chart.Row.Group == ChartGroup::Histogram)
                chart.Model->SetSize(ReportHistogramWidth, ReportHistogramHeight);
            ReportChart entry;
            entry.Anchor = AnchorOf(chart.Row);
            entry.Title = ReportChartTitle(chart.Row);
            entry.Description = ReportChartDescription(chart.Row, wording_);
            entry.Stats = chart.Row.Id == ChartId::Histo
                ? HistogramStats()
                : ChartStatsLine(document_, chart.Row, spans_, wording_.Chrony);
            const QString suffix = QString::fromLatin1(chart.Row.FileSuffix);
            const QSize size = RowImageSize(document_, chart.Row);
            if (!size.isEmpty()) {
                entry.ImageSize = size;
                const StatisticsDocument& document = document_;
                const ChartRow* row = &chart.Row;
                const ImageFormat format = options_.Format;
                AddImages(entry, chart.Model, suffix, [&document, row, format](const QString& path) {
                    return SaveRowImage(document, *row, path, format);
                });
            }
            entry.CsvFile = TakeCsv(suffix + QStringLiteral(".csv"));
            page_.Charts.push_back(entry);
            // The page's own charts follow the last chart of their kind.
            const bool lastOfGroup = c + 1 == charts.size() || charts[c + 1].Row.Group != chart.Row.Group;
            if (lastOfGroup && chart.Row.Group == ChartGroup::Loop && offsetFrequency)
                AddExtraChart(*offsetFrequency);
            if (lastOfGroup && chart.Row.Group == ChartGroup::Peer)
                for (ExtraChart& band : peerBands)
                    AddExtraChart(band);
        }
        // The report's copies of the jitter chart and the histogram carry their marks
        // while they are drawn; the charts are as they were afterwards.
        std::optional<TemporarySeries> jitter;
        if (const DocumentChart* chart = document_.FindChart(ChartId::Jitter); chart && chart->Model) {
            jitter.emplace(*chart->Model);
            AddJitterPercentileLines(document_, *jitter);
        }
        std::optional<TemporarySeries> histogram;
        histogram.emplace(document_.Histogram().Chart());
        AddHistogramMarks(document_, *histogram);
        // Drawn and written on every core at once: each job draws one chart, and the
        // document is only read meanwhile.
        std::atomic<bool> written { true };
        RunSharedWork(jobs_.size(), [&](std::size_t k) {
            if (!jobs_[k]())
                written = false;
        });
        return written;
    }

    // The histogram's line: what it bins, which is what the offset chart draws.
    QString HistogramStats() const
    {
        const ChartValues& values = document_.Histogram().OffsetCopy().YValues.Values();
        StatsLineParts parts;
        parts.Summary = SummarisePercentiles(values);
        parts.Unit = document_.Histogram().OffsetClipLimit() > 1000 ? QStringLiteral("ms") : QString::fromUtf8("µs");
        const qsizetype samples = qsizetype(document_.LoopWindow().Times.size());
        const qint64 points = parts.Summary ? parts.Summary->Samples : 0;
        const bool markers = !wording_.GapsAsBreaks && !wording_.IgnoreDataGaps && points > samples;
        parts.Counted = markers
            ? QStringLiteral("points of the offset chart as drawn, %1 of them gap markers at zero (%2)")
                  .arg(points - samples)
                  .arg(spans_.Loop)
            : QStringLiteral("points of the offset chart as drawn (%1)").arg(spans_.Loop);
        parts.Field = LogField(LoggedQuantity::LoopOffset, wording_.Chrony);
        return StatsLine(parts);
    }

    // The CSV file's name when it was written (and from now on published), else empty.
    QString TakeCsv(const QString& name)
    {
        if (!csvFiles_.contains(name))
            return QString();
        publish_.append(name);
        return name;
    }

    void Describe()
    {
        page_.SiteName = options_.SiteName.isEmpty() ? QSysInfo::machineHostName() : options_.SiteName;
        if (page_.SiteName.isEmpty())
            page_.SiteName = QStringLiteral("NTP server");
        const double now = DateTimeFromQDateTime(QDateTime::currentDateTimeUtc()) - document_.ZoneOffset();
        page_.Generated = FormatDateTime(now, QStringLiteral("yyyy-mm-dd hh:nn:ss"), TimeRounding::Second) + u' '
            + document_.ZoneLabel();
        page_.ZoneLabel = document_.ZoneLabel();
        if (!spans_.Loop.isEmpty()) {
            const qsizetype to = spans_.Loop.indexOf(QStringLiteral(" to "));
            page_.PeriodFirst = spans_.Loop.left(to);
            page_.PeriodLast = spans_.Loop.mid(to + 4).chopped(page_.ZoneLabel.size() + 1);
        }
        page_.LoopSpanNote = spans_.LoopNote;
        page_.PeerSpan = spans_.Peer;
        page_.PeerSpanNote = spans_.PeerNote;
        page_.GapRule = GapRuleText(wording_);
        page_.Glossary = ReportGlossary(wording_);
        if (wording_.Chrony) {
            page_.LoopFilesLabel = QStringLiteral("Tracking log");
            page_.PeerFilesLabel = QStringLiteral("Measurements and other logs");
        }
        const QString given = document_.Files().LastPath;
        page_.LoopFiles = ListedFiles(document_.Files().LoopFilesRead, given, options_.FullPaths);
        page_.PeerFiles = ListedFiles(document_.Files().PeerFilesRead, given, options_.FullPaths);
        page_.Version = QStringLiteral("Tallimer " TALLIMER_VERSION);
        page_.Summary = ReportSummaryTable(document_);
        if (page_.Summary) {
            MarkSpans(*page_.Summary);
            page_.SummaryCsv = TakeCsv(SummaryCsv);
        }
        if (document_.Files().HavePeerData) {
            page_.Peers = PeerTable(document_);
            const DocumentChart* table = document_.FindChart(ChartId::PeerTable);
            if (table)
                page_.PeersCsv = TakeCsv(QString::fromLatin1(table->Row.FileSuffix) + QStringLiteral(".csv"));
        }
    }

    StatisticsDocument& document_;
    const HtmlReportOptions& options_;
    StagedFiles staged_;
    ReportPage page_;
    ReportWording wording_;
    ReportSpans spans_;
    QStringList csvFiles_; // written into the staging directory
    QStringList publish_; // to be renamed into place, in this order
    std::vector<std::function<bool()>> jobs_; // the images to draw
    std::vector<std::unique_ptr<TChart>> extraModels_; // the page's own charts, while they are drawn
};

} // namespace

HtmlReportResult WriteHtmlReport(StatisticsDocument& document, const HtmlReportOptions& options)
{
    document.UpdateStability();
    return ReportWriter(document, options).Write();
}
