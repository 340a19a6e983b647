// The window's parts as the design puts them together: the top page control with the
// Loopstats, Peerstats, Analysis and Setup pages, the bottom bar, the reading panel, the
// timers and the two companion windows. Each page makes its own controls; the window
// gives it the chart models and design names of its group from the chart catalogue.
// Behaviour lives in TFormTallimer.cpp.
#include "app/TFormTallimer.h"

#include "app/CopyDataMenu.h"
#include "app/StoredSettings.h"
#include "gui/AnalysisPage.h"
#include "gui/BottomBar.h"
#include "gui/LoopPage.h"
#include "gui/PeerPage.h"
#include "gui/PopupMenuShowHisto.h"
#include "gui/SetupPage.h"
#include "gui/TChartView.h"
#include "gui/TFormHistogram.h"
#include "gui/TFormSelectPeers.h"

#include <QLabel>
#include <QTabWidget>

namespace {

constexpr int StartupDelayMs = 13;
constexpr int DelayedRebuildMs = 50;

} // namespace

std::vector<PageChart> TFormTallimer::PageCharts(ChartGroup group) const
{
    std::vector<PageChart> charts;
    for (const DocumentChart& chart : document_->Charts()) {
        if (chart.Row.Group != group)
            continue;
        // The peer table and the Analysis summary are tables of their page, not charts.
        const bool table = chart.Row.Id == ChartId::PeerTable || chart.Row.Id == ChartId::AnalysisSummary;
        charts.push_back({ QLatin1String(chart.Row.PageName), QLatin1String(chart.Row.ControlName),
            QString::fromUtf8(chart.Row.PageCaption), table ? nullptr : &document_->Chart(chart.Row.Id) });
    }
    return charts;
}

void TFormTallimer::CreatePages()
{
    pageControlGraph_ = new QTabWidget(this);
    pageControlGraph_->setObjectName(QStringLiteral("PageControlGraph"));
    pageControlGraph_->setDocumentMode(false);

    loop_ = new LoopPage(PageCharts(ChartGroup::Loop));
    pageControlGraph_->addTab(loop_, QStringLiteral("Loopstats"));
    peer_ = new PeerPage(PageCharts(ChartGroup::Peer));
    pageControlGraph_->addTab(peer_, QStringLiteral("Peerstats"));
    StabilityControls::ShownSettings stabilitySettings;
    for (const StabilityStatistic statistic : AllStabilityStatistics)
        stabilitySettings[static_cast<std::size_t>(statistic)] = StabilityShownSetting(statistic);
    analysis_ = new AnalysisPage(PageCharts(ChartGroup::Analysis), stabilitySettings);
    pageControlGraph_->addTab(analysis_, QStringLiteral("Analysis"));
    setup_ = new SetupPage;
    pageControlGraph_->addTab(setup_, QStringLiteral("Setup"));
}

void TFormTallimer::CreateBottomBar()
{
    bar_ = new BottomBar(this);

    panelReadingData_ = new QLabel(QStringLiteral("Reading data ... please wait"), this);
    panelReadingData_->setObjectName(QStringLiteral("PanelReadingData"));
    panelReadingData_->setAlignment(Qt::AlignCenter);
    panelReadingData_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panelReadingData_->setAutoFillBackground(true);
    panelReadingData_->setGeometry(420, 192, 249, 161);
}

void TFormTallimer::CreateTimers()
{
    timerStartup_.setObjectName(QStringLiteral("TimerStartup"));
    timerStartup_.setSingleShot(true);
    timerStartup_.setInterval(StartupDelayMs);
    timerAutoUpdate_.setObjectName(QStringLiteral("TimerAutoUpdate"));
    timerDelayedPlotUpdate_.setObjectName(QStringLiteral("TimerDelayedPlotUpdate"));
    timerDelayedPlotUpdate_.setSingleShot(true);
    timerDelayedPlotUpdate_.setInterval(DelayedRebuildMs);
    timerUpDownChange_.setObjectName(QStringLiteral("TimerUpDownChange"));
    timerUpDownChange_.setSingleShot(true);
    timerUpDownChange_.setInterval(DelayedRebuildMs);
}

void TFormTallimer::CreateCompanionWindows()
{
    formHistogram_ = new TFormHistogram(document_->Histogram(), this);
    formHistogram_->setObjectName(QStringLiteral("FormHistogram"));
    formSelectPeers_ = new TFormSelectPeers(this);
    formSelectPeers_->setObjectName(QStringLiteral("FormSelectPeers"));
    formSelectPeers_->SetResetPeerScales([this] { ResetPeerScales(); });

    if (TChartView* offsets = ChartView(ChartId::Offsets))
        offsets->SetContextMenu(CreatePopupMenuShowHisto(*formHistogram_, offsets));
    AddCopyDataMenus(*this);
    ShowAnalysisSummary();
}
