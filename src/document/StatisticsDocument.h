#pragma once

#include "chart/TChart.h"
#include "document/AnalysisSamples.h"
#include "document/AnalysisSummary.h"
#include "document/ChartCatalogue.h"
#include "document/DocumentSettings.h"
#include "document/StabilityChart.h"
#include "ingest/StatisticsFiles.h"
#include "loopcharts/OffsetHistogramModel.h"
#include "peers/PeerRebuild.h"
#include "peers/PeerStore.h"
#include "peers/PeerTable.h"

#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// One chart of the document: its row of the catalogue and its model (null for the peer
// table and the summary table, which are tables, not charts).
struct DocumentChart
{
    ChartRow Row;
    TChart* Model = nullptr;
};

// What the window shows after a loop chart rebuild.
struct LoopRebuildOutcome
{
    // The program's messages, in order ("Too few data points ...", "Warning: too many
    // points to plot! ...").
    QStringList Messages;
    // Where the jitter scale spinner now stands.
    int JitterScalePosition = 0;
    bool Plotted = false;
};

// The statistics as the program holds them, without any window: the files read and
// what was read from them, the zone in use, the chart models of every chart, the peer
// table's rows and the offset histogram. Its operations take the control values as one
// DocumentSettings and report what a window must show as results; nothing here touches
// a widget, so the window, a run without a display and the tests all use it alike.
class StatisticsDocument : public QObject
{
    Q_OBJECT

public:
    explicit StatisticsDocument(QObject* parent = nullptr);
    ~StatisticsDocument() override;

    // Adds a chart to every document made afterwards, after the catalogue's rows of its
    // group: a row filled by its builder.
    static void RegisterChart(const ChartRow& row);

    // Every chart and the peer table, in the order of the catalogue.
    std::span<const DocumentChart> Charts() const { return charts_; }
    const DocumentChart* FindChart(ChartId id) const;
    // The model of a chart; every id with a row but the two tables has one.
    TChart& Chart(ChartId id);
    const TChart& Chart(ChartId id) const;

    // What the files read gave: the names read, the records, what was opened last.
    const ReadingResult& Files() const { return files_.Result(); }
    const PeerStore& Peers() const { return peerStore_; }
    // The peer table: the header row, then the peers of the last rebuild that had lines.
    const std::vector<PeerTableRow>& PeerTableRows() const { return peerTableRows_; }
    OffsetHistogramModel& Histogram() { return histogram_; }
    const OffsetHistogramModel& Histogram() const { return histogram_; }
    // The Analysis page: the samples behind it, the stability estimates and the rows of
    // the summary table, as the last rebuild left them.
    const LoopWindowSamples& LoopWindow() const { return loopWindow_; }
    const std::vector<PeerSamples>& PeerChartSamples() const { return peerSamples_; }
    // The stability estimates as the last UpdateStability made them.
    const StabilityEstimates& Stability() const { return stability_; }
    const std::vector<SummaryRow>& SummaryRows() const { return summaryRows_; }

    // The zone of the last rebuild: days subtracted from every UTC time stamp shown,
    // and its name.
    double ZoneOffset() const { return zoneOffset_; }
    QString ZoneLabel() const { return zoneLabel_; }
    int PeerDays() const { return peerDays_; }
    bool HavePeersToShow() const { return !peerStore_.PeerNames.isEmpty(); }

    // Reading. Each takes AbbreviateDirectoryName and SpanHours as they are now; a file
    // that cannot be read never stops the others. What is read is kept in UTC, so no
    // other setting asks for a reading: the zone, like the rest, is the rebuilds' own.
    void OpenCommandLine(const QStringList& arguments, const DocumentSettings& settings);
    // What the open-file dialog gave: one path, or a list of files.
    void OpenChosen(const QStringList& names, const DocumentSettings& settings);
    // Dropped files replace whatever was open, the peer selection included.
    void OpenDropped(const QStringList& names, const DocumentSettings& settings);
    // Reads again what was opened last; nothing before anything was opened.
    void RereadLastOpened(const DocumentSettings& settings);
    // Whether what the loading threads freed goes back to the system after each reading
    // (it does unless told otherwise; a run that ends once it has written its files keeps
    // it for the charts it builds next).
    void SetReturnFreedMemory(bool returned);

    // The peers the peer pages show (empty: every peer), as the user chose them in the
    // selection dialog; the next peer rebuild takes them. Dropped files forget them, and
    // so does a list of which no file is read.
    const QStringList& SelectedPeers() const { return selectedPeers_; }
    void SelectPeers(const QStringList& peers) { selectedPeers_ = peers; }

    // Rebuilds the seven loop charts (and the charts registered for the loop group) and
    // hands the offsets to the histogram. busy: show the hourglass and run at idle
    // priority meanwhile.
    LoopRebuildOutcome RebuildLoopCharts(const DocumentSettings& settings, bool reloadInProgress, bool busy);
    // What becomes of the records a rebuild reads: Released, for a run that never
    // rebuilds them again (as ReleaseRecords, which see), frees them while the rebuild
    // leaves them behind, so that the charts it fills take their memory.
    enum class Records { Kept, Released };
    // Rebuilds the peer table and the four peer charts (and those registered for them).
    void RebuildPeerStatistics(const DocumentSettings& settings, Records records = Records::Kept);
    // Summarises the samples again and marks the stability estimates out of date (both
    // rebuilds end with it; "Peers too" and the confidence ask for it alone).
    void RebuildAnalysis(const DocumentSettings& settings);
    // Makes the stability estimates of the last RebuildAnalysis, if they are out of date,
    // and fills the stability chart. They are made only when something asks for them (the
    // page when shown, Save, the data files, the report), since every statistic with its
    // interval over a week of one-second samples costs far more than a reload.
    void UpdateStability();
    // Shows other statistics of the same estimates on the stability chart.
    void ShowStabilityStatistics(const std::array<bool, StabilityStatisticCount>& shown);
    // While one is alive, a rebuild that would rebuild the Analysis page leaves it for
    // the end of the last batch, which rebuilds it once with the settings given last:
    // after the loop charts and the peer statistics it would otherwise be done twice.
    class AnalysisBatch
    {
    public:
        explicit AnalysisBatch(StatisticsDocument& document);
        ~AnalysisBatch();
        AnalysisBatch(const AnalysisBatch&) = delete;
        AnalysisBatch& operator=(const AnalysisBatch&) = delete;

    private:
        StatisticsDocument& document_;
    };

    // RereadLastOpened, then both rebuilds; the loop rebuild's outcome.
    LoopRebuildOutcome ReloadAll(const DocumentSettings& settings, bool busy);
    // Frees the records of one kind once its charts are built, for a run that never
    // rebuilds them (one without a window, which saves and ends): the charts, the peer
    // table and the Analysis page stay as they are. Not to be followed by a reading or a
    // rebuild of that kind.
    void ReleaseRecords(StatisticsKind kind);
    // The charts' background (white or the button face) and zoom rectangle colour.
    void ApplyPlotBackground(bool white);

    // The window caption that the files read ask for; empty: keep the caption.
    QString Caption() const;
    // The hints of the files label for the loop and the peer pages; each ends with the
    // files that could not be read and why.
    QString LoopFilesHint() const;
    QString PeerFilesHint() const;
    // The files of the last reading that added nothing, and why.
    const std::vector<UnreadFile>& UnreadFiles() const { return files_.Result().UnreadFiles; }
    // The newest time on the bottom axis of a group's reference chart (ChartOffsets for
    // the loop group and the histogram, ChartPeerstatsOffset for the peers).
    double ReferenceHighestX(ChartGroup group) const;
    // Gives every chart of the pages one size, as a window's pages would.
    void SetChartSize(QSize size);

signals:
    void LoopChartsRebuilt();
    void PeerStatisticsRebuilt();
    void AnalysisRebuilt();
    void StabilityRebuilt();

private:
    // Takes the settings that a reading reads by into the reading's options.
    void ReadSettingsIntoFiles(const DocumentSettings& settings);
    // What every opening does with the result of a reading of a list: one that read
    // nothing forgets the peers chosen of what was open.
    void ListRead(bool anythingAccepted);
    // Takes settings.LocalTime into the zone the rebuilds apply.
    void ApplyZone(const DocumentSettings& settings);
    // Runs a reading of names. One that fails as a whole (memory running out, say) keeps
    // what it read, and the names it was given are noted as unreadable: the files hint
    // then says why nothing came of them.
    void ReadGuarded(const QStringList& names, const std::function<void()>& read);
    // Series hidden from view belong to what was open: another path shows them all again.
    void ShowAllSeries();
    void RunBuilders(ChartGroup group, const DocumentSettings& settings);

    StatisticsFiles files_;
    QStringList selectedPeers_;
    PeerStore peerStore_;
    std::vector<PeerTableRow> peerTableRows_;
    OffsetHistogramModel histogram_;
    std::vector<std::unique_ptr<TChart>> models_;
    std::vector<DocumentChart> charts_;
    // The models the loop and peer rebuilds fill, as their rows place them.
    LoopChartSet loopCharts_;
    PeerCharts peerCharts_ {};
    bool localTime_ = false;
    double zoneOffset_ = 0;
    QString zoneLabel_ = QStringLiteral("UTC");
    int peerDays_ = 0;
    int plottedPointCount_ = 0;
    LoopWindowSamples loopWindow_;
    std::vector<PeerSamples> peerSamples_;
    StabilityEstimates stability_;
    bool stabilityStale_ = true;
    DocumentSettings stabilitySettings_;
    std::vector<SummaryRow> summaryRows_;
    int analysisBatches_ = 0;
    std::optional<DocumentSettings> pendingAnalysis_;
};
