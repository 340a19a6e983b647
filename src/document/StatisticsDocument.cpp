/*
 * Holds the state behind every chart page: the files read, one chart model per catalogue or
 * registered row, the peer table and samples, the loop window and the stability estimates. Open
 * and reread calls load files inside a guard; RebuildLoopCharts and RebuildPeerStatistics then
 * fill their charts, run their group's builders and call RebuildAnalysis, which uses the loop
 * window and peer samples they leave behind. ReloadAll shows the full order: reread, rebuild the
 * loop charts, rebuild the peer statistics. Stability is only marked stale by RebuildAnalysis and
 * is estimated when UpdateStability is called. An AnalysisBatch defers RebuildAnalysis so a reload
 * runs it once.
 */
#include "document/StatisticsDocument.h"

#include "TallimerVersion.h"
#include "chart/ChartColor.h"
#include "document/CommandLine.h"
#include "document/TimeZoneQuery.h"
#include "ingest/Captions.h"
#include "loopcharts/LoopChartRebuild.h"
#include "peers/PeerFilesHint.h"
#include "peers/PeerRebuild.h"

#include <QLocale>

#include <algorithm>

namespace {

std::vector<ChartRow>& RegisteredCharts()
{
    // The list is a function-local static and is read only by the document constructor, so a row
    // registered after a document was built does not appear in that document.
    static std::vector<ChartRow> charts;
    return charts;
}

// The rows in their final order: the catalogue's, each registered row after the last
// row of its group.
std::vector<ChartRow> DocumentRows()
{
    std::vector<ChartRow> rows(ChartCatalogue().begin(), ChartCatalogue().end());
    for (const ChartRow& extra : RegisteredCharts()) {
        // at starts at the end, so a registered row whose group has no catalogue row is appended
        // last. With catalogue groups Loop, Loop, Peer, a registered Loop row lands third, before
        // Peer, and a second registered Loop row lands after it.
        auto at = rows.end();
        for (auto it = rows.begin(); it != rows.end(); ++it)
            if (it->Group == extra.Group)
                at = it + 1;
        rows.insert(at, extra);
    }
    return rows;
}

// The names of files read that gave something: a file read whole but with no record in
// it is listed once, with the files not read.
QStringList WithoutUnread(QStringList names, const std::vector<UnreadFile>& unread)
{
    // removeAll drops every occurrence of an unread name, duplicates included.
    for (const UnreadFile& file : unread)
        names.removeAll(file.Name);
    return names;
}

// The files that could not be read, one a line with the reason; nothing when every file
// was read.
QString UnreadFilesHint(const std::vector<UnreadFile>& unread)
{
    if (unread.empty())
        return QString();
    QString hint = QStringLiteral("\nNot read:\n\n");
    for (const UnreadFile& file : unread)
        hint += file.Name + QStringLiteral(": ") + FileFailureText(file.Failure) + QLatin1Char('\n');
    return hint;
}

} // namespace

StatisticsDocument::StatisticsDocument(QObject* parent)
    : QObject(parent)
{
    // The range-for keeps the temporary vector alive for the whole loop, so each row can be moved
    // into charts_.
    for (ChartRow& row : DocumentRows()) {
        TChart* model = nullptr;
        switch (row.Fill) {
        // Histogram rows share the one chart owned by histogram_; table rows get no model, which
        // is why later loops test Model for null.
        case ChartFill::Histogram:
            model = &histogram_.Chart();
            break;
        case ChartFill::PeerTable:
        case ChartFill::SummaryTable:
            break;
        case ChartFill::Builder:
        case ChartFill::LoopRebuild:
        case ChartFill::PeerRebuild:
        case ChartFill::StabilityEstimates:
            // models_ owns these charts; each sits in its own heap allocation, so the raw pointers
            // kept in charts_, loopCharts_ and peerCharts_ stay valid as models_ grows.
            models_.push_back(std::make_unique<TChart>());
            model = models_.back().get();
            ConfigureChart(*model, row);
            break;
        }
        // Each place in a rebuild holds the first row that names it: a row added later
        // cannot take a catalogue chart's place.
        if (row.Fill == ChartFill::LoopRebuild && row.LoopSlot != nullptr && loopCharts_.*row.LoopSlot == nullptr)
            loopCharts_.*row.LoopSlot = model;
        else if (row.Fill == ChartFill::PeerRebuild && row.PeerSlot >= 0 && row.PeerSlot < PeerChartCount
            && peerCharts_[std::size_t(row.PeerSlot)] == nullptr)
            peerCharts_[std::size_t(row.PeerSlot)] = model;
        charts_.push_back({ std::move(row), model });
    }
    // The first table row is the header; RebuildPeerStatistics keeps it by resizing to one before
    // adding data rows.
    peerTableRows_.push_back(PeerTableHeaders());
}

StatisticsDocument::~StatisticsDocument() = default;

void StatisticsDocument::RegisterChart(const ChartRow& row)
{
    RegisteredCharts().push_back(row);
}

const DocumentChart* StatisticsDocument::FindChart(ChartId id) const
{
    for (const DocumentChart& chart : charts_)
        if (chart.Row.Id == id)
            return &chart;
    return nullptr;
}

TChart& StatisticsDocument::Chart(ChartId id)
{
    // The id must name an existing row that has a model: FindChart returns null for an unknown id,
    // and table rows carry a null model.
    return *FindChart(id)->Model;
}

const TChart& StatisticsDocument::Chart(ChartId id) const
{
    return *FindChart(id)->Model;
}

void StatisticsDocument::ApplyZone(const DocumentSettings& settings)
{
    // The system's zone is asked when local time is chosen, not at every rebuild: one
    // bias then holds for every time stamp shown until the choice changes, even across
    // a change of daylight saving time. A zone that cannot be asked is UTC as a whole,
    // so times are never shifted under the label UTC.
    if (settings.LocalTime == localTime_)
        return;
    localTime_ = settings.LocalTime;
    if (!localTime_) {
        zoneOffset_ = 0;
        zoneLabel_ = QStringLiteral("UTC");
        return;
    }
    const TimeZoneAnswer zone = QueryTimeZone();
    // The bias in minutes becomes days, the unit of the time stamps: 60 minutes is 60/1440, about
    // 0.0417 day, and the captions and loop window subtract it from stored times.
    zoneOffset_ = zone.Ok ? zone.BiasMinutes / 1440.0 : 0.0;
    zoneLabel_ = zone.Label;
}

void StatisticsDocument::ReadSettingsIntoFiles(const DocumentSettings& settings)
{
    ReadingOptions options = files_.Options();
    options.AbbreviateDirectoryName = settings.AbbreviateDirectoryName;
    // A negative span in the settings is clamped to 0.
    options.SpanHours = std::max(0, settings.SpanHours);
    files_.SetOptions(options);
}

void StatisticsDocument::SetReturnFreedMemory(bool returned)
{
    ReadingOptions options = files_.Options();
    options.ReturnFreedMemory = returned;
    files_.SetOptions(options);
}

void StatisticsDocument::ListRead(bool anythingAccepted)
{
    // Only a list that accepted nothing clears the chosen peers; otherwise the selection is kept.
    if (!anythingAccepted)
        selectedPeers_.clear();
}

void StatisticsDocument::ShowAllSeries()
{
    for (const DocumentChart& chart : charts_)
        if (chart.Model)
            chart.Model->ShowAllSeries();
}

void StatisticsDocument::OpenCommandLine(const QStringList& arguments, const DocumentSettings& settings)
{
    ShowAllSeries();
    ReadSettingsIntoFiles(settings);
    const StartupCommand command = ParseCommandLine(arguments);
    // The peer days from the command line are kept for every later peer rebuild.
    peerDays_ = command.PeerDays;
    // Whatever was read stays; the load goes on with what it has.
    ReadGuarded(command.IsList ? command.Files : QStringList { command.Path }, [&] {
        if (command.IsList)
            ListRead(files_.OpenFileList(command.Files));
        else
            files_.OpenPath(command.Path);
    });
}

void StatisticsDocument::OpenChosen(const QStringList& names, const DocumentSettings& settings)
{
    if (names.isEmpty())
        return;
    ShowAllSeries();
    ReadSettingsIntoFiles(settings);
    ReadGuarded(names, [&] {
        // A single name goes through OpenPath and leaves the peer selection alone; several go
        // through the file list, whose result decides whether the selection is kept.
        if (names.size() == 1)
            files_.OpenPath(names.front());
        else
            ListRead(files_.OpenFileList(names));
    });
}

void StatisticsDocument::OpenDropped(const QStringList& names, const DocumentSettings& settings)
{
    // A drop always forgets what was opened and the chosen peers, even when it carries no names.
    files_.ForgetOpened();
    selectedPeers_.clear();
    ShowAllSeries();
    if (names.isEmpty())
        return;
    ReadSettingsIntoFiles(settings);
    ReadGuarded(names, [&] { ListRead(files_.OpenFileList(names)); });
}

void StatisticsDocument::RereadLastOpened(const DocumentSettings& settings)
{
    // Before anything was opened there is nothing to read again.
    const ReadingResult& read = files_.Result();
    if (read.FileList.isEmpty() && read.LastPath.isEmpty())
        return;
    ReadSettingsIntoFiles(settings);
    // If reading fails, the names noted are the same ones being reread: the last list, or else the
    // last single path.
    ReadGuarded(read.FileList.isEmpty() ? QStringList { read.LastPath } : read.FileList,
        [&] { ListRead(files_.RereadLastOpened()); });
}

void StatisticsDocument::ReadGuarded(const QStringList& names, const std::function<void()>& read)
{
    try {
        read();
    } catch (...) {
        // The readers catch what a file can do; what reaches here stopped the reading
        // itself, so every name given is noted, once.
        files_.NoteUnreadable(names);
    }
}

LoopRebuildOutcome StatisticsDocument::RebuildLoopCharts(
    const DocumentSettings& settings, bool reloadInProgress, bool busy)
{
    // The zone is settled first, because the inputs and the loop window below use its offset and
    // label.
    ApplyZone(settings);
    const ReadingResult& read = files_.Result();
    LoopRebuildInputs inputs;
    inputs.Store = &read.Loop;
    inputs.LatestTime = read.LatestTime;
    inputs.ZoneOffset = zoneOffset_;
    inputs.ZoneLabel = zoneLabel_;
    inputs.DirectoryLabel = read.DirectoryLabel;
    inputs.LoopFilesRead = read.LoopFilesRead;
    // Copies the loop view part of the settings into the inputs.
    static_cast<LoopViewSettings&>(inputs) = settings;
    inputs.JitterScaleChosen = read.JitterScaleChosen;
    inputs.ReloadInProgress = reloadInProgress;
    inputs.ShowBusy = busy;

    LoopRebuildResults results = BuildLoopCharts(inputs, loopCharts_);

    files_.SetJitterScaleChosen(results.JitterScaleChosen);
    // When nothing was plotted, the point count and the loop window are reset rather than keeping
    // the previous data.
    plottedPointCount_ = results.Plotted ? results.PlottedPointCount : 0;
    histogram_.TakeOffsets(std::move(results.OffsetCopy), results.OffsetClipLimit);
    // The window's latest time is shifted by the zone offset like the other shown times.
    loopWindow_ = results.Plotted ? CopyLoopWindow(read.Loop, results.PlottedDataSet, results.SpanFirst,
                      results.PlottedLast, results.FirstSpanTime, read.LatestTime - zoneOffset_, zoneOffset_)
                                  : LoopWindowSamples {};
    // The builders run after loopWindow_ is set, and RebuildAnalysis after them, because the
    // Analysis page reads that window.
    RunBuilders(ChartGroup::Loop, settings);
    RebuildAnalysis(settings);
    ApplyPlotBackground(settings.WhitePlotBackground);
    emit LoopChartsRebuilt();
    return { results.Messages, results.JitterScalePosition, results.Plotted };
}

void StatisticsDocument::RebuildPeerStatistics(const DocumentSettings& settings, Records records)
{
    ApplyZone(settings);
    const ReadingResult& read = files_.Result();
    PeerRebuildInputs inputs;
    static_cast<PeerViewSettings&>(inputs) = settings;
    inputs.PeerDays = peerDays_;
    inputs.SelectedPeers = selectedPeers_;
    inputs.ZoneOffset = zoneOffset_;
    inputs.ZoneLabel = zoneLabel_;
    inputs.DirectoryLabel = read.DirectoryLabel;
    inputs.Locale = QLocale();

    const PeerCharts& charts = peerCharts_;
    // The samples are views of the series about to be replaced.
    if (!read.PeerRecords.empty())
        peerSamples_.clear();
    // The rebuild raises the "up to" time to the newest peer record it shows.
    double latestTime = read.LatestTime;
    // Released hands the records over to the rebuild and leaves files_ without them; otherwise
    // they are read in place and kept.
    const PeerRebuildResult result = records == Records::Released
        ? ::RebuildPeerStatistics(files_.TakePeerRecords(), inputs, peerStore_, latestTime, charts)
        : ::RebuildPeerStatistics(read.PeerRecords, inputs, peerStore_, latestTime, charts);
    // The rebuild may have raised latestTime; it is stored back for the captions and the next loop
    // rebuild.
    files_.SetLatestTime(latestTime);
    if (result.Rebuilt) {
        // Keeps the header row and replaces every data row.
        peerTableRows_.resize(1);
        peerTableRows_.insert(peerTableRows_.end(), result.TableRows.begin(), result.TableRows.end());
        // The peer samples are built from the offset, delay and jitter charts just filled, each
        // with its scale's microseconds flag.
        peerSamples_ = PeerSamplesFromCharts(peerStore_.PeerNames,
            { PeerChartPoints { charts[PeerOffsetChart], result.Scales[PeerOffsetChart].Microseconds },
                PeerChartPoints { charts[PeerDelayChart], result.Scales[PeerDelayChart].Microseconds },
                PeerChartPoints { charts[PeerJitterChart], result.Scales[PeerJitterChart].Microseconds } });
    }
    RunBuilders(ChartGroup::Peer, settings);
    RebuildAnalysis(settings);
    ApplyPlotBackground(settings.WhitePlotBackground);
    emit PeerStatisticsRebuilt();
}

StatisticsDocument::AnalysisBatch::AnalysisBatch(StatisticsDocument& document)
    : document_(document)
{
    ++document_.analysisBatches_;
}

StatisticsDocument::AnalysisBatch::~AnalysisBatch()
{
    // Only the outermost batch's destructor acts, and only if a RebuildAnalysis was requested
    // meanwhile; it then runs once with the settings of the last request.
    if (--document_.analysisBatches_ > 0 || !document_.pendingAnalysis_)
        return;
    // The pending settings are taken out and cleared before the rebuild, so a later batch starts
    // with nothing pending.
    const DocumentSettings settings = std::move(*document_.pendingAnalysis_);
    document_.pendingAnalysis_.reset();
    document_.RebuildAnalysis(settings);
}

LoopRebuildOutcome StatisticsDocument::ReloadAll(const DocumentSettings& settings, bool busy)
{
    // Both rebuilds below call RebuildAnalysis; the batch folds those calls into one run when
    // ReloadAll returns.
    const AnalysisBatch batch(*this);
    RereadLastOpened(settings);
    LoopRebuildOutcome outcome = RebuildLoopCharts(settings, true, busy);
    RebuildPeerStatistics(settings);
    return outcome;
}

void StatisticsDocument::ReleaseRecords(StatisticsKind kind)
{
    files_.ReleaseRecords(kind);
    // The long columns were mappings of their own and are gone with them. The heap keeps
    // what it freed: the images drawn next fill it again, and fresh pages cost far more
    // than reused ones.
}

void StatisticsDocument::RebuildAnalysis(const DocumentSettings& settings)
{
    if (analysisBatches_ > 0) {
        // Inside a batch only the latest settings are kept and nothing is built.
        pendingAnalysis_ = settings;
        return;
    }
    // Stability is only marked stale here; the estimate waits until UpdateStability is called.
    stabilityStale_ = true;
    stabilitySettings_ = settings;
    summaryRows_ = BuildSummaryRows(loopWindow_, peerSamples_);
    RunBuilders(ChartGroup::Analysis, settings);
    ApplyPlotBackground(settings.WhitePlotBackground);
    emit AnalysisRebuilt();
}

void StatisticsDocument::UpdateStability()
{
    if (!stabilityStale_)
        return;
    // The flag is cleared before estimating, so repeated calls estimate only once per analysis
    // rebuild.
    stabilityStale_ = false;
    const DocumentSettings& settings = stabilitySettings_;
    stability_ = EstimateStability(
        loopWindow_, peerSamples_, settings.StabilityPeers, zoneLabel_, settings.StabilityConfidence());
    BuildStabilityChart(stability_, Chart(ChartId::Stability), settings.StabilityShown);
    emit StabilityRebuilt();
}

void StatisticsDocument::ShowStabilityStatistics(const std::array<bool, StabilityStatisticCount>& shown)
{
    stabilitySettings_.StabilityShown = shown;
    // While the estimates are stale, the new choice is only stored and UpdateStability draws with
    // it; otherwise the chart is redrawn from the cached estimates without estimating again.
    if (stabilityStale_)
        return;
    BuildStabilityChart(stability_, Chart(ChartId::Stability), shown);
    emit StabilityRebuilt();
}

void StatisticsDocument::RunBuilders(ChartGroup group, const DocumentSettings& settings)
{
    // DocumentSet(&self, 1) hands each builder a set holding just this document.
    const StatisticsDocument* const self = this;
    for (const DocumentChart& chart : charts_)
        if (chart.Row.Group == group && chart.Row.Fill == ChartFill::Builder && chart.Row.Build && chart.Model)
            chart.Row.Build(DocumentSet(&self, 1), settings, *chart.Model);
}

void StatisticsDocument::ApplyPlotBackground(bool white)
{
    const ChartColor colour = white ? ChartColors::White : ChartColor::ButtonFace();
    // The zoom pen is grey 183 on the white background and 72 on the button-face one.
    const int grey = white ? 183 : 72;
    const ChartColor zoomPen(grey, grey, grey);
    for (const DocumentChart& chart : charts_) {
        // The histogram keeps its own colours, and rows without a model are skipped.
        if (!chart.Model || chart.Row.Group == ChartGroup::Histogram)
            continue;
        chart.Model->SetColor(colour);
        chart.Model->SetZoomPenColor(zoomPen);
    }
}

QString StatisticsDocument::Caption() const
{
    const ReadingResult& read = files_.Result();
    // A single opened file takes precedence; a list without a caption folder gives an empty
    // caption.
    if (!read.SingleFileName.isEmpty())
        return SingleFileCaption(read.SingleFileName, read.LatestTime - zoneOffset_, zoneLabel_);
    if (read.CaptionFolder.isEmpty())
        return {};
    return ListCaption(
        QStringLiteral(TALLIMER_VERSION), read.CaptionFolder, read.CaptionTime - zoneOffset_, zoneLabel_);
}

QString StatisticsDocument::LoopFilesHint() const
{
    const ReadingResult& read = files_.Result();
    // Unread files are removed from the read list and listed separately, with their reasons, after
    // the loop hint.
    return ::LoopFilesHint(plottedPointCount_, WithoutUnread(read.LoopFilesRead, read.UnreadFiles))
        + UnreadFilesHint(read.UnreadFiles);
}

QString StatisticsDocument::PeerFilesHint() const
{
    const ReadingResult& read = files_.Result();
    return ::PeerFilesHint(WithoutUnread(read.PeerFilesRead, read.UnreadFiles)) + UnreadFilesHint(read.UnreadFiles);
}

double StatisticsDocument::ReferenceHighestX(ChartGroup group) const
{
    // The Analysis page and the histogram are dated as the loop charts they come from.
    const ChartGroup dating = group == ChartGroup::Peer ? ChartGroup::Peer : ChartGroup::Loop;
    for (const DocumentChart& chart : charts_)
        if (chart.Row.Group == dating && chart.Row.DatesItsGroup && chart.Model)
            return HighestXOnAxis(*chart.Model, chart.Model->BottomAxis());
    return 0;
}

void StatisticsDocument::SetChartSize(QSize size)
{
    // The histogram keeps its own size, and rows without a model are skipped.
    for (const DocumentChart& chart : charts_)
        if (chart.Model && chart.Row.Group != ChartGroup::Histogram)
            chart.Model->SetSize(size.width(), size.height());
}
