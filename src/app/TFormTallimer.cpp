#include "app/TFormTallimer.h"

#include "app/TallimerImageHost.h"
#include "document/ChartImageSaving.h"
#include "gui/AnalysisPage.h"
#include "gui/AutoUpdateChoice.h"
#include "gui/BottomBar.h"
#include "gui/LoopPage.h"
#include "gui/PeerContextPopup.h"
#include "gui/PeerPage.h"
#include "gui/SettingControls.h"
#include "gui/SetupPage.h"
#include "gui/TChartView.h"
#include "gui/TFormHistogram.h"
#include "gui/TFormSelectPeers.h"
#include "gui/TPeerStatsGrid.h"
#include "gui/TRegistryFormInfo.h"
#include "gui/TSummaryGrid.h"
#include "gui/TkstCheckBox.h"
#include "gui/TkstComboBox.h"
#include "gui/TkstLabeledEdit.h"
#include "gui/TkstUpDown.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <climits>

namespace {

constexpr int MillisecondsPerMinute = 60000;

} // namespace

TFormTallimer::TFormTallimer(const QStringList& arguments, QWidget* parent)
    : QWidget(parent)
    , arguments_(arguments)
{
    setObjectName(QStringLiteral("FormTallimer"));
    setWindowTitle(QStringLiteral("Tallimer"));
    resize(DesignClientWidth, DesignClientHeight);

    CreatePages();
    CreateBottomBar();
    CreateTimers();

    // Every self-persisting control shows its stored state before any handler is
    // connected or the window's own creation logic runs.
    LoadPersistentControls(this);

    FormCreate();
    ConnectHandlers();
    CreateOpenFolderAction();
    CreateCompanionWindows();
}

TFormTallimer::~TFormTallimer()
{
    FormDestroy();
    // The views go before the document whose charts they show.
    delete pageControlGraph_;
    delete formHistogram_;
}

void TFormTallimer::ConnectHandlers()
{
    connect(&timerStartup_, &QTimer::timeout, this, &TFormTallimer::TimerStartupTimer);
    connect(&timerAutoUpdate_, &QTimer::timeout, this, &TFormTallimer::TimerAutoUpdateTimer);
    connect(&timerDelayedPlotUpdate_, &QTimer::timeout, this, &TFormTallimer::TimerDelayedPlotUpdateTimer);
    connect(&timerUpDownChange_, &QTimer::timeout, this, &TFormTallimer::TimerUpDownChangeTimer);

    connect(bar_->CloseButton(), &QPushButton::clicked, this, &QWidget::close);
    connect(bar_->SaveButton(), &QPushButton::clicked, this, &TFormTallimer::ButtonSaveClick);
    for (TkstCheckBox* box : { bar_->LocalTime(), bar_->IgnoreDataGaps(), loop_->ClipOffsets() })
        connect(box, &QCheckBox::clicked, this, &TFormTallimer::CheckBoxLocalTimeClick);
    connect(bar_->PeerstatsLAN(), &QCheckBox::clicked, this, &TFormTallimer::CheckBoxPeerstatsLANClick);
    connect(bar_->WhitePlotBackground(), &QCheckBox::clicked, this, &TFormTallimer::CheckBoxWhitePlotBackgroundClick);
    if (StabilityControls* stability = analysis_->Stability()) {
        connect(stability, &StabilityControls::EstimatesClicked, this, &TFormTallimer::CheckBoxStabilityPeersClick);
        connect(stability, &StabilityControls::ShownClicked, this,
            [this, stability] { document_->ShowStabilityStatistics(stability->Shown()); });
    }
    connect(document_.get(), &StatisticsDocument::AnalysisRebuilt, this, [this] {
        ShowAnalysisSummary();
        UpdateStabilityInView();
    });
    connect(bar_->ExponentialAverage(), &QCheckBox::clicked, this, &TFormTallimer::PlotChangedClick);
    connect(setup_->GapsAsBreaks(), &QCheckBox::clicked, this, &TFormTallimer::GapsAsBreaksClick);
    connect(bar_->AutoUpdate(), &QComboBox::activated, this, &TFormTallimer::ComboBoxAutoUpdateChange);

    for (QSpinBox* spinner : { static_cast<QSpinBox*>(bar_->PlotHours()), static_cast<QSpinBox*>(bar_->HoursToAverage()) })
        connect(spinner, &QSpinBox::valueChanged, this, &TFormTallimer::UpDownPlotChangeClick);
    connect(loop_, &LoopPage::JitterScaleChanged, this, &TFormTallimer::UpDownPlotChangeClick);
    connect(peer_, &PeerPage::ScalesChanged, this, &TFormTallimer::UpDownPeerClick);
    connect(peer_, &PeerPage::PeersAsked, this, &TFormTallimer::ChartPeerstatsContextPopup);

    connect(pageControlGraph_, &QTabWidget::currentChanged, this, [this] {
        NotePageViews();
        PageControlGraphChange();
        UpdateStabilityInView();
    });
    connect(loop_->Pages(), &QTabWidget::currentChanged, this, [this] {
        NotePageViews();
        PageControlLoopstatsChartChange();
    });
    connect(peer_->Pages(), &QTabWidget::currentChanged, this, &TFormTallimer::NotePageViews);
    connect(analysis_->Pages(), &QTabWidget::currentChanged, this, [this] {
        NotePageViews();
        UpdateStabilityInView();
    });
    if (peer_->Table())
        connect(peer_->Table(), &TPeerStatsGrid::SortChanged, this, &TFormTallimer::ReloadAll);

    // F5 is looked for in every key release of the application, wherever the focus is.
    qApp->installEventFilter(this);
}

// ---------------------------------------------------------------------------------
// Life of the window

void TFormTallimer::FormCreate()
{
    // The window takes the desktop's font as the application has it (no own font).
    bar_->Measure();
    // Wide enough for the bottom bar and for the loop chart tabs side by side.
    const int tabsWidth = loop_->Pages()->tabBar()->sizeHint().width() + 24;
    const QSize minimumClient(std::max({ 850, bar_->MinimumClientWidth(), tabsWidth }), 450);
    setMinimumSize(minimumClient);
    resize(std::max(DesignClientWidth, minimumClient.width()), DesignClientHeight);
    // The placement record takes the window's design geometry as its defaults.
    formInfo_ = std::make_unique<TRegistryFormInfo>(this);
    setAcceptDrops(true);
    bar_->ShowJitterControls(false);
}

void TFormTallimer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TFormTallimer::FormShow()
{
    formInfo_->Restore();
    CheckBoxLocalTimeClick();
    if (bar_->PeerstatsFirst()->isChecked())
        pageControlGraph_->setCurrentWidget(peer_);
    NotePageViews();
    PageControlGraphChange();
    timerStartup_.start();
}

void TFormTallimer::TimerStartupTimer()
{
    timerStartup_.stop();
    ResetPeerScales();

    panelReadingData_->setGeometry(rect());
    panelReadingData_->raise();
    panelReadingData_->show();
    panelReadingData_->repaint();

    RunCommandLine();

    panelReadingData_->hide();
    {
        const StatisticsDocument::AnalysisBatch batch(*document_);
        RebuildLoopCharts();
        RebuildPeerStatistics();
    }
    ChooseFirstPage();
    SetCaptionFromFiles();
    if (Statistics().LoopFileLines.empty() && Statistics().Loop.DataSetCount == 0)
        OfferOpenFileDialog();
    // The list shows the auto-update choice stored last time; make it true.
    ComboBoxAutoUpdateChange();
    emit StartupLoadFinished();
}

void TFormTallimer::RunCommandLine()
{
    document_->OpenCommandLine(arguments_, Settings());
}

void TFormTallimer::ChooseFirstPage()
{
    if (bar_->PeerstatsFirst()->isChecked() && HavePeersToShow()) {
        pageControlGraph_->setCurrentWidget(peer_);
        PageControlGraphChange();
        peer_->Pages()->setCurrentWidget(peer_->TablePage());
    } else {
        bar_->PeerstatsLAN()->hide();
        pageControlGraph_->setCurrentWidget(loop_);
        PageControlGraphChange();
        if (bar_->JitterFirst()->isChecked())
            loop_->Pages()->setCurrentWidget(loop_->JitterPage());
    }
}

void TFormTallimer::SetCaptionFromFiles()
{
    const QString caption = document_->Caption();
    if (!caption.isEmpty())
        setWindowTitle(caption);
}

void TFormTallimer::FormDestroy()
{
    setAcceptDrops(false);
    // The auto-update list keeps its choice only when the focus leaves it; closing the
    // window with the focus still there must not lose the choice.
    QFocusEvent focusOut(QEvent::FocusOut, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(bar_->AutoUpdate(), &focusOut);
    formInfo_.reset();
}

void TFormTallimer::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted())
        emit Closed();
}

// ---------------------------------------------------------------------------------
// Reading and rebuilding

DocumentSettings TFormTallimer::Settings() const
{
    DocumentSettings settings;
    settings.PlotHours = bar_->PlotHours()->value();
    settings.HoursToAverage = bar_->HoursToAverage()->value();
    settings.ExponentialAverage = bar_->ExponentialAverage()->isChecked();
    settings.IgnoreDataGaps = bar_->IgnoreDataGaps()->isChecked();
    settings.ClipOffsets = loop_->ClipOffsets()->isChecked();
    if (const QSpinBox* jitterScale = loop_->JitterScale())
        settings.JitterScalePosition = jitterScale->value();
    settings.PeerstatsLAN = bar_->PeerstatsLAN()->isChecked();
    settings.PeerThresholds = { ThresholdOf(*setup_->MaxPeerOffset()), ThresholdOf(*setup_->MaxPeerDelay()),
        ThresholdOf(*setup_->MaxPeerDispersion()), ThresholdOf(*setup_->MaxPeerJitter()) };
    settings.PeerScaleSteps = peer_->ScaleSteps();
    if (const TPeerStatsGrid* table = peer_->Table())
        settings.PeerSort = table->SortState();
    if (const StabilityControls* stability = analysis_->Stability()) {
        settings.StabilityPeers = stability->Peers();
        settings.StabilityShown = stability->Shown();
        settings.StabilityConfidence95 = stability->Confidence95();
    }
    settings.GapsAsBreaks = setup_->GapsAsBreaks()->isChecked();
    settings.AbbreviateDirectoryName = setup_->AbbreviateDirectoryName()->isChecked();
    settings.LocalTime = bar_->LocalTime()->isChecked();
    settings.WhitePlotBackground = bar_->WhitePlotBackground()->isChecked();
    settings.SaveWithDatePrefix = bar_->SaveWithDatePrefix()->isChecked();
    return settings;
}

void TFormTallimer::RereadLastOpened()
{
    document_->RereadLastOpened(Settings());
}

void TFormTallimer::ReloadAll()
{
    // A reload asked for while one of the window's messages is open (an auto update,
    // say) runs when the message is closed: it must neither rebuild under a rebuild in
    // progress nor pile up messages.
    if (messageDepth_ > 0) {
        reloadPending_ = true;
        return;
    }
    RereadLastOpened();
    RebuildAll();
    emit Reloaded();
}

void TFormTallimer::RebuildAll()
{
    reloadInProgress_ = true;
    {
        const StatisticsDocument::AnalysisBatch batch(*document_);
        RebuildLoopCharts();
        RebuildPeerStatistics();
    }
    SetCaptionFromFiles();
    reloadInProgress_ = false;
}

void TFormTallimer::RebuildLoopCharts()
{
    ShowLoopOutcome(document_->RebuildLoopCharts(Settings(), reloadInProgress_, true));
}

void TFormTallimer::ShowLoopOutcome(const LoopRebuildOutcome& outcome)
{
    // Setting the spinner is no click of the user's: it must not start another rebuild.
    loop_->ShowJitterScale(outcome.JitterScalePosition);
    bar_->HoursToAverageLabel()->setToolTip(QString());
    ShowFilesOfPageOnView();
    emit LoopChartsRebuilt();

    for (const QString& message : outcome.Messages)
        Message(message);
}

void TFormTallimer::RebuildPeerStatistics()
{
    document_->RebuildPeerStatistics(Settings());
    const std::vector<PeerTableRow>& rows = document_->PeerTableRows();
    if (peer_->Table())
        peer_->Table()->ShowPeerRows(std::vector<PeerTableRow>(rows.begin() + 1, rows.end()));
    ShowFilesOfPageOnView();
    emit PeerStatisticsRebuilt();
}

bool TFormTallimer::HavePeersToShow() const
{
    return document_->HavePeersToShow();
}

void TFormTallimer::ChartPeerstatsContextPopup()
{
    if (!formSelectPeers_)
        return;
    // A copy: an auto update may rebuild the peer store while the dialog is open.
    const std::vector<PeerLineCount> offered = Peers().PeerLineCounts;
    QStringList selected = document_->SelectedPeers();
    ::ChartPeerstatsContextPopup(offered, *formSelectPeers_, selected, [this, &selected] {
        document_->SelectPeers(selected);
        RereadLastOpened();
        RebuildPeerStatistics();
    });
}

void TFormTallimer::ResetPeerScales()
{
    peer_->ResetScales();
}

void TFormTallimer::ButtonSaveClick()
{
    document_->UpdateStability();
    TallimerImageHost host(*this);
    std::vector<ChartRow> rows;
    for (const DocumentChart& chart : document_->Charts())
        rows.push_back(chart.Row);
    const ChartImageSaveResult result = SaveChartImages(host, rows, bar_->SaveWithDatePrefix()->isChecked());
    Message(result.DisplayMessage);
}

void TFormTallimer::ShowMessage(const QString& text)
{
    QMessageBox::information(this, windowTitle(), text);
}

void TFormTallimer::Message(const QString& text)
{
    ++messageDepth_;
    ShowMessage(text);
    --messageDepth_;
    if (messageDepth_ == 0 && reloadPending_) {
        reloadPending_ = false;
        ReloadAll();
    }
}

TChartView* TFormTallimer::ChartView(ChartId id) const
{
    const DocumentChart* chart = document_->FindChart(id);
    if (!chart || !chart->Model || !pageControlGraph_)
        return nullptr;
    return pageControlGraph_->findChild<TChartView*>(QLatin1String(chart->Row.ControlName));
}

// ---------------------------------------------------------------------------------
// Handlers

void TFormTallimer::CheckBoxLocalTimeClick()
{
    if (timerStartup_.isActive())
        return;
    // What was read is held in UTC: the zone, the gaps and the clipping are applied by
    // the rebuilds, so nothing is read again.
    RebuildAll();
}

void TFormTallimer::CheckBoxPeerstatsLANClick()
{
    RereadLastOpened();
    RebuildPeerStatistics();
}

void TFormTallimer::CheckBoxWhitePlotBackgroundClick()
{
    document_->ApplyPlotBackground(bar_->WhitePlotBackground()->isChecked());
}

void TFormTallimer::CheckBoxStabilityPeersClick()
{
    // The peers' records are at hand: only the estimates are made again.
    document_->RebuildAnalysis(Settings());
}

void TFormTallimer::UpdateStabilityInView()
{
    if (pageControlGraph_->currentWidget() == analysis_ && analysis_->StabilityCurrent())
        document_->UpdateStability();
}

void TFormTallimer::ShowAnalysisSummary()
{
    if (analysis_->Summary())
        analysis_->Summary()->ShowTable(AnalysisSummaryTable(*document_, SummaryCells::Shown));
}

void TFormTallimer::ComboBoxAutoUpdateChange()
{
    const int minutes = AutoUpdateMinutes(bar_->AutoUpdate()->currentText());
    if (minutes <= 0) {
        timerAutoUpdate_.stop();
        return;
    }
    if (minutes > INT_MAX / MillisecondsPerMinute)
        return;
    const int interval = minutes * MillisecondsPerMinute;
    // Choosing the interval already running keeps its count going.
    if (!timerAutoUpdate_.isActive() || timerAutoUpdate_.interval() != interval)
        timerAutoUpdate_.start(interval);
}

void TFormTallimer::GapsAsBreaksClick()
{
    // Stored at once, so that the next run from cron draws as the window does; the loop
    // records are at hand, so the charts are only built again.
    setup_->GapsAsBreaks()->Flush();
    RebuildLoopCharts();
}

void TFormTallimer::PlotChangedClick()
{
    RebuildLoopCharts();
}

void TFormTallimer::UpDownPlotChangeClick()
{
    // A burst of clicks is gathered into one rebuild; an armed timer is not restarted.
    if (!timerDelayedPlotUpdate_.isActive())
        timerDelayedPlotUpdate_.start();
}

void TFormTallimer::UpDownPeerClick()
{
    if (!timerUpDownChange_.isActive())
        timerUpDownChange_.start();
}

void TFormTallimer::TimerAutoUpdateTimer()
{
    ReloadAll();
}

void TFormTallimer::TimerDelayedPlotUpdateTimer()
{
    timerDelayedPlotUpdate_.stop();
    RebuildLoopCharts();
}

void TFormTallimer::TimerUpDownChangeTimer()
{
    timerUpDownChange_.stop();
    RereadLastOpened();
    RebuildPeerStatistics();
}

bool TFormTallimer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyRelease && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->window() == this) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F5 && !key->isAutoRepeat()) {
            ReloadAll();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFormTallimer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int barHeight = bar_->BarHeight();
    pageControlGraph_->setGeometry(0, 0, width(), height() - barHeight);
    bar_->setGeometry(0, height() - barHeight, width(), barHeight);
    // Until the start-up load covers the window with it, the panel sits in the middle of
    // the chart area.
    panelReadingData_->move(
        (width() - panelReadingData_->width()) / 2, (height() - barHeight - panelReadingData_->height()) / 2);
}
