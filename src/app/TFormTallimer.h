#pragma once

#include "document/DocumentSettings.h"
#include "document/StatisticsDocument.h"
#include "ingest/StatisticsFiles.h"
#include "peers/PeerStore.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

class AnalysisPage;
class BottomBar;
class LoopPage;
class PeerPage;
class QAction;
class QLabel;
class QMenu;
class QTabWidget;
class SetupPage;
class TChartView;
class TFormHistogram;
class TFormSelectPeers;
class TRegistryFormInfo;
struct PageChart;
enum class ChartId;

// The main window: it assembles the Loopstats, Peerstats, Analysis and Setup pages and the
// bottom bar (each owns its controls), runs the start-up load and every reload, and routes
// what the document reports to the pages. The statistics and the chart models live in its
// StatisticsDocument; the window reads the controls into DocumentSettings and calls the
// document. The chart pages are made from the chart catalogue.
//
// Every control carries its design name as objectName, so callers (and tests) can find
// it with findChild<...>("CheckBoxLocalTime").
class TFormTallimer : public QWidget
{
    Q_OBJECT

public:
    // arguments: the command line after the program name.
    explicit TFormTallimer(const QStringList& arguments, QWidget* parent = nullptr);
    ~TFormTallimer() override;

    // Re-reads the statistics files last opened and rebuilds every chart and the table.
    void ReloadAll();
    // Rebuilds every chart and the table from what was read, as one batch of the Analysis
    // page, and sets the caption; nothing is read.
    void RebuildAll();
    // Rebuilds the seven loop statistics charts from the loop store.
    void RebuildLoopCharts();
    // Rebuilds the peer table and charts from the collected peer lines.
    void RebuildPeerStatistics();
    // Puts the four peer scale spinners back to 0 without a rebuild.
    void ResetPeerScales();

    StatisticsDocument& Document() { return *document_; }
    const ReadingResult& Statistics() const { return document_->Files(); }
    const PeerStore& Peers() const { return document_->Peers(); }
    double ZoneOffset() const { return document_->ZoneOffset(); }
    QString ZoneLabel() const { return document_->ZoneLabel(); }
    int PeerDays() const { return document_->PeerDays(); }
    // The values of the controls, as the document takes them.
    DocumentSettings Settings() const;
    // The view of a chart of the pages (by its row's control name); null for none.
    TChartView* ChartView(ChartId id) const;

    // The parts of the window.
    QTabWidget* GraphPages() const { return pageControlGraph_; }
    LoopPage* Loop() const { return loop_; }
    PeerPage* Peer() const { return peer_; }
    AnalysisPage* Analysis() const { return analysis_; }
    SetupPage* Setup() const { return setup_; }
    BottomBar* Bar() const { return bar_; }
    // "Reading data ... please wait", over the window during the start-up load.
    QLabel* ReadingPanel() const { return panelReadingData_; }
    // "Open folder…" (Ctrl+O, anywhere in the window) and the right-click menu of a
    // chart while nothing is loaded, which offers it.
    QAction* OpenFolderAction() const { return actionOpenFolder_; }
    QMenu* EmptyChartMenu() const { return popupMenuEmptyChart_; }
    // The two windows created with this one and living as long.
    TFormHistogram* Histogram() const { return formHistogram_; }
    TFormSelectPeers* PeerSelection() const { return formSelectPeers_; }
    // Runs while an auto-update interval is chosen; each tick reloads.
    QTimer& AutoUpdateTimer() { return timerAutoUpdate_; }

    // Client area of the window description; the bottom bar grows when the desktop font
    // needs more room, the page area takes the rest.
    static constexpr int DesignClientWidth = 972;
    static constexpr int DesignClientHeight = 526;

signals:
    // Emitted once the start-up load (including the open-file dialog) has finished.
    void StartupLoadFinished();
    void LoopChartsRebuilt();
    void PeerStatisticsRebuilt();
    void Reloaded();
    // The window was closed: the program ends.
    void Closed();

protected:
    // Asks the user for statistics files; an empty list means cancelled.
    virtual QStringList AskForStatisticsFiles();
    // Shows one of the program's modal messages.
    virtual void ShowMessage(const QString& text);
    // Asks the user for a folder of statistics; empty means cancelled.
    virtual QString AskForFolder();

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Construction, in design order.
    void CreatePages();
    // The pages of a group of the chart catalogue, in its order.
    std::vector<PageChart> PageCharts(ChartGroup group) const;
    void CreateBottomBar();
    void CreateTimers();
    void CreateCompanionWindows();
    void ConnectHandlers();
    // Makes the stability estimates now if the stability chart is in view.
    void UpdateStabilityInView();

    // Life of the window.
    void FormCreate();
    void FormShow();
    void TimerStartupTimer();
    void RunCommandLine();
    void ChooseFirstPage();
    void OfferOpenFileDialog();
    void SetCaptionFromFiles();
    void FormDestroy();

    // Handlers of the bottom bar and the pages.
    void CheckBoxLocalTimeClick();
    void CheckBoxPeerstatsLANClick();
    void CheckBoxWhitePlotBackgroundClick();
    void CheckBoxStabilityPeersClick();
    void ShowAnalysisSummary();
    void ComboBoxAutoUpdateChange();
    void PlotChangedClick();
    void UpDownPlotChangeClick();
    void UpDownPeerClick();
    void TimerAutoUpdateTimer();
    void TimerDelayedPlotUpdateTimer();
    void TimerUpDownChangeTimer();
    void PageControlGraphChange();
    void PageControlLoopstatsChartChange();
    void DropFileTargetDrop(const QStringList& names);
    void GapsAsBreaksClick();

    // "Open folder…" and the empty charts that offer it (OpenFolderAction.cpp).
    void CreateOpenFolderAction();
    void OpenFolderClick();
    // Every chart of the pages says that nothing is loaded, or shows its chart again.
    void ShowEmptyCharts();

    // Page show and hide notifications: a page is on view when its own page control
    // shows it and the page that contains it is on view.
    void NotePageViews();
    void TabSheetOffsetShow();
    void TabSheetOffsetHide();
    void TabSheetJitterShow();
    void TabSheetJitterHide();
    void TabSheetLoopstatsSummaryShow();
    void TabSheetLoopstatsSummaryHide();
    void TabSheetPeerstatsSummaryShow();
    void TabSheetPeerstatsSummaryHide();
    void TabSheetSetupHide();
    // The files hint and the LAN box describe the page on view after a rebuild.
    void ShowFilesOfPageOnView();

    void ButtonSaveClick();
    void ChartPeerstatsContextPopup();
    void ShowLoopOutcome(const LoopRebuildOutcome& outcome);
    void RereadLastOpened();
    bool HavePeersToShow() const;
    bool IsOnView(QWidget* page) const;
    // Shows a message modally; reloads asked for meanwhile wait until it is closed.
    void Message(const QString& text);

private:
    QStringList arguments_;
    // Made before any view: the views show its chart models.
    std::unique_ptr<StatisticsDocument> document_ = std::make_unique<StatisticsDocument>();
    std::unique_ptr<TRegistryFormInfo> formInfo_;

    QTabWidget* pageControlGraph_ = nullptr;
    LoopPage* loop_ = nullptr;
    PeerPage* peer_ = nullptr;
    AnalysisPage* analysis_ = nullptr;
    SetupPage* setup_ = nullptr;
    BottomBar* bar_ = nullptr;
    QLabel* panelReadingData_ = nullptr;
    QAction* actionOpenFolder_ = nullptr;
    QMenu* popupMenuEmptyChart_ = nullptr;
    TFormHistogram* formHistogram_ = nullptr;
    TFormSelectPeers* formSelectPeers_ = nullptr;

    QTimer timerStartup_;
    QTimer timerAutoUpdate_;
    QTimer timerDelayedPlotUpdate_;
    QTimer timerUpDownChange_;

    bool reloadInProgress_ = false;
    bool shown_ = false;
    int messageDepth_ = 0;
    bool reloadPending_ = false;

    // Which pages were on view when last looked, for the show/hide notifications.
    bool offsetOnView_ = false;
    bool jitterOnView_ = false;
    bool loopstatsOnView_ = false;
    bool peerstatsOnView_ = false;
    bool setupOnView_ = false;
};
