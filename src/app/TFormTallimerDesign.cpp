// The window's controls as the design lays them out: the page tree with its charts, the
// Setup page, the bottom bar and the timers. Behaviour lives in TFormTallimer.cpp.
#include "TFormTallimer.h"

#include "AutoUpdateChoice.h"
#include "BottomBarLayout.h"
#include "CopyDataMenu.h"
#include "PopupMenuShowHisto.h"
#include "SettingControls.h"
#include "StabilityControls.h"
#include "TChartView.h"
#include "TFormHistogram.h"
#include "TFormSelectPeers.h"
#include "TPeerStatsGrid.h"
#include "TSummaryGrid.h"
#include "TkstCheckBox.h"
#include "TkstComboBox.h"
#include "TkstLabeledEdit.h"
#include "TkstUpDown.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int StartupDelayMs = 13;
constexpr int DelayedRebuildMs = 50;

} // namespace

void TFormTallimer::CreatePages()
{
    PageControlGraph = new QTabWidget(this);
    PageControlGraph->setObjectName(QStringLiteral("PageControlGraph"));
    PageControlGraph->setDocumentMode(false);

    TabSheetLoopstatsSummary = new QWidget;
    TabSheetLoopstatsSummary->setObjectName(QStringLiteral("TabSheetLoopstatsSummary"));
    PageControlLoopstatsChart = new QTabWidget(TabSheetLoopstatsSummary);
    PageControlLoopstatsChart->setObjectName(QStringLiteral("PageControlLoopstatsChart"));
    auto* loopLayout = new QVBoxLayout(TabSheetLoopstatsSummary);
    loopLayout->setContentsMargins(4, 4, 4, 4);
    loopLayout->addWidget(PageControlLoopstatsChart);
    PageControlGraph->addTab(TabSheetLoopstatsSummary, QStringLiteral("Loopstats"));

    TabSheetPeerstatsSummary = new QWidget;
    TabSheetPeerstatsSummary->setObjectName(QStringLiteral("TabSheetPeerstatsSummary"));
    PageControlPeerstatsChart = new QTabWidget(TabSheetPeerstatsSummary);
    PageControlPeerstatsChart->setObjectName(QStringLiteral("PageControlPeerstatsChart"));
    auto* peerLayout = new QVBoxLayout(TabSheetPeerstatsSummary);
    peerLayout->setContentsMargins(4, 4, 4, 4);
    peerLayout->addWidget(PageControlPeerstatsChart);
    PageControlGraph->addTab(TabSheetPeerstatsSummary, QStringLiteral("Peerstats"));

    TabSheetAnalysis = new QWidget;
    TabSheetAnalysis->setObjectName(QStringLiteral("TabSheetAnalysis"));
    PageControlAnalysis = new QTabWidget(TabSheetAnalysis);
    PageControlAnalysis->setObjectName(QStringLiteral("PageControlAnalysis"));
    auto* analysisLayout = new QVBoxLayout(TabSheetAnalysis);
    analysisLayout->setContentsMargins(4, 4, 4, 4);
    analysisLayout->addWidget(PageControlAnalysis);
    PageControlGraph->addTab(TabSheetAnalysis, QStringLiteral("Analysis"));

    TabSheetSetup = new QWidget;
    TabSheetSetup->setObjectName(QStringLiteral("TabSheetSetup"));
    PageControlGraph->addTab(TabSheetSetup, QStringLiteral("Setup"));

    // The pages of the groups, as the chart table lists them.
    for (const DocumentChart& chart : document_->Charts()) {
        if (chart.Row.Group == ChartGroup::Loop)
            AddChartPage(PageControlLoopstatsChart, chart.Row);
        else if (chart.Row.Id == ChartId::AnalysisSummary)
            AddSummaryPage(chart.Row);
        else if (chart.Row.Group == ChartGroup::Analysis)
            AddChartPage(PageControlAnalysis, chart.Row);
        else if (chart.Row.Group == ChartGroup::Peer && chart.Row.Id != ChartId::PeerTable)
            AddChartPage(PageControlPeerstatsChart, chart.Row);
        else if (chart.Row.Id == ChartId::PeerTable)
            AddPeerTablePage(chart.Row);
    }
    ChartOffsets = ChartView(ChartId::Offsets);
    ChartOffsetVsTOD = ChartView(ChartId::OffsetVsTOD);
    ChartAbsFrequency = ChartView(ChartId::AbsFrequency);
    ChartFrequency = ChartView(ChartId::Frequency);
    ChartFreqVsTOD = ChartView(ChartId::FreqVsTOD);
    ChartJitter = ChartView(ChartId::Jitter);
    ChartLoopstatsPollInterval = ChartView(ChartId::LoopstatsPollInterval);
    ChartPeerstatsOffset = ChartView(ChartId::PeerstatsOffset);
    ChartPeerstatsDelay = ChartView(ChartId::PeerstatsDelay);
    ChartPeerstatsDispersion = ChartView(ChartId::PeerstatsDispersion);
    ChartPeerstatsJitter = ChartView(ChartId::PeerstatsJitter);
    ChartStability = ChartView(ChartId::Stability);
    auto page = [this](const char* name) { return PageControlGraph->findChild<QWidget*>(QLatin1String(name)); };
    TabSheetOffset = page("TabSheetOffset");
    TabSheetOffsetVsTOD = page("TabSheetOffsetVsTOD");
    TabSheetAbsFrequency = page("TabSheetAbsFrequency");
    TabSheetFrequency = page("TabSheetFrequency");
    TabSheetFreqVsTOD = page("TabSheetFreqVsTOD");
    TabSheetJitter = page("TabSheetJitter");
    TabSheetLoopstatsPollInterval = page("TabSheetLoopstatsPollInterval");
    TabSheetPeerOffset = page("TabSheetPeerOffset");
    TabSheetPeerDelay = page("TabSheetPeerDelay");
    TabSheetDispersion = page("TabSheetDispersion");
    TabSheetPeerJitter = page("TabSheetPeerJitter");
    TabSheetStability = page("TabSheetStability");
    UpDownJitterScale = AddCornerSpinner(ChartJitter, "UpDownJitterScale", Setting(SettingId::JitterScale));

    auto* peers = PageControlPeerstatsChart;
    UpDownPeerOffsets
        = AddCornerSpinner(ChartPeerstatsOffset, "UpDownPeerOffsets", Setting(SettingId::PeerOffsetScale));
    UpDownPeerDelay = AddCornerSpinner(ChartPeerstatsDelay, "UpDownPeerDelay", Setting(SettingId::PeerDelayScale));
    UpDownPeerDispersion
        = AddCornerSpinner(ChartPeerstatsDispersion, "UpDownPeerDispersion", Setting(SettingId::PeerDispersionScale));
    UpDownPeerJitter = AddCornerSpinner(ChartPeerstatsJitter, "UpDownPeerJitter", Setting(SettingId::PeerJitterScale));
    // The peer pages open on their offset chart.
    peers->setCurrentWidget(TabSheetPeerOffset);
    AddStabilityControls();
    PageControlAnalysis->setCurrentIndex(0);
}

QWidget* TFormTallimer::AddChartPage(QTabWidget* pages, const ChartRow& row)
{
    auto* page = new QWidget;
    page->setObjectName(QLatin1String(row.PageName));
    auto* chart = new TChartView(&document_->Chart(row.Id), page);
    chart->setObjectName(QLatin1String(row.ControlName));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(chart);
    pages->addTab(page, QString::fromUtf8(row.PageCaption));
    return page;
}

void TFormTallimer::AddPeerTablePage(const ChartRow& row)
{
    TabSheetPeerTable = new QWidget;
    TabSheetPeerTable->setObjectName(QLatin1String(row.PageName));
    StringGridPeerstats = new TPeerStatsGrid(TabSheetPeerTable);
    StringGridPeerstats->setObjectName(QLatin1String(row.ControlName));
    auto* tableLayout = new QVBoxLayout(TabSheetPeerTable);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    tableLayout->addWidget(StringGridPeerstats);
    PageControlPeerstatsChart->addTab(TabSheetPeerTable, QString::fromUtf8(row.PageCaption));
}

void TFormTallimer::AddSummaryPage(const ChartRow& row)
{
    TabSheetSummary = new QWidget;
    TabSheetSummary->setObjectName(QLatin1String(row.PageName));
    StringGridSummary = new TSummaryGrid(TabSheetSummary);
    StringGridSummary->setObjectName(QLatin1String(row.ControlName));
    auto* layout = new QVBoxLayout(TabSheetSummary);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(StringGridSummary);
    PageControlAnalysis->addTab(TabSheetSummary, QString::fromUtf8(row.PageCaption));
}

void TFormTallimer::AddStabilityControls()
{
    if (!TabSheetStability)
        return;
    // Above the chart, in the page's own layout.
    StabilityOptions = new StabilityControls(TabSheetStability);
    static_cast<QVBoxLayout*>(TabSheetStability->layout())->insertWidget(0, StabilityOptions);
    CheckBoxStabilityPeers = StabilityOptions->PeersBox();
}

QSpinBox* TFormTallimer::AddCornerSpinner(TChartView* chart, const char* name, const SettingRow& row)
{
    auto* spinner = new QSpinBox(chart);
    spinner->setObjectName(QLatin1String(name));
    SetUpControl(*spinner, row);
    spinner->setWrapping(false);
    spinner->setKeyboardTracking(false);
    spinner->resize(spinner->sizeHint());
    // Keeps it in the chart's lower left corner when the chart is resized.
    chart->installEventFilter(this);
    return spinner;
}

void TFormTallimer::CreateSetupPage()
{
    GroupBoxPeerstatsThresholds = new QGroupBox(QStringLiteral(" Peerstats Thresholds "), TabSheetSetup);
    GroupBoxPeerstatsThresholds->setObjectName(QStringLiteral("GroupBoxPeerstatsThresholds"));
    GroupBoxPeerstatsThresholds->setToolTip(QStringLiteral("Don't plot outliers beyond these thresholds"));
    auto* thresholds = new QVBoxLayout(GroupBoxPeerstatsThresholds);

    auto addThreshold = [&](const char* name, SettingId setting, const char* caption) {
        auto* edit = new TkstLabeledEdit(QLatin1String(caption), GroupBoxPeerstatsThresholds);
        edit->setObjectName(QLatin1String(name));
        SetUpControl(*edit, Setting(setting));
        thresholds->addWidget(edit);
        return edit;
    };
    LabeledEditMaxPeerOffset
        = addThreshold("LabeledEditMaxPeerOffset", SettingId::MaxPeerOffset, "Max peer offset (ms)");
    LabeledEditMaxPeerDelay = addThreshold("LabeledEditMaxPeerDelay", SettingId::MaxPeerDelay, "Max peer delay (ms)");
    LabeledEditMaxPeerDispersion
        = addThreshold("LabeledEditMaxPeerDispersion", SettingId::MaxPeerDispersion, "Max peer dispersion (ms)");
    LabeledEditMaxPeerJitter
        = addThreshold("LabeledEditMaxPeerJitter", SettingId::MaxPeerJitter, "Max peer jitter (ms)");
    // The four fields line up behind the widest caption.
    const TkstLabeledEdit* const thresholdEdits[]
        = { LabeledEditMaxPeerOffset, LabeledEditMaxPeerDelay, LabeledEditMaxPeerDispersion, LabeledEditMaxPeerJitter };
    int widestCaption = 0;
    for (const TkstLabeledEdit* edit : thresholdEdits)
        widestCaption = std::max(widestCaption, edit->EditLabel()->sizeHint().width());
    for (const TkstLabeledEdit* edit : thresholdEdits)
        edit->EditLabel()->setMinimumWidth(widestCaption);

    CheckBoxAbbreviateDirectoryName = new TkstCheckBox(QStringLiteral("Abbreviate directory name"), TabSheetSetup);
    CheckBoxAbbreviateDirectoryName->setObjectName(QStringLiteral("CheckBoxAbbreviateDirectoryName"));
    SetUpControl(*CheckBoxAbbreviateDirectoryName, Setting(SettingId::AbbreviateDirectoryName));

    CheckBoxGapsAsBreaks = new TkstCheckBox(QStringLiteral("Gaps as breaks"), TabSheetSetup);
    CheckBoxGapsAsBreaks->setObjectName(QStringLiteral("CheckBoxGapsAsBreaks"));
    SetUpControl(*CheckBoxGapsAsBreaks, Setting(SettingId::GapsAsBreaks));

    auto* setup = new QVBoxLayout(TabSheetSetup);
    setup->setContentsMargins(16, 16, 16, 16);
    setup->setSpacing(12);
    auto* row = new QHBoxLayout;
    row->addWidget(GroupBoxPeerstatsThresholds);
    row->addStretch(1);
    setup->addLayout(row);
    setup->addWidget(CheckBoxAbbreviateDirectoryName);
    setup->addWidget(CheckBoxGapsAsBreaks);
    setup->addStretch(1);
}

void TFormTallimer::CreateBottomBar()
{
    auto checkBox = [this](const char* name, SettingId setting, const char* caption) {
        auto* box = new TkstCheckBox(QLatin1String(caption), this);
        box->setObjectName(QLatin1String(name));
        SetUpControl(*box, Setting(setting));
        return box;
    };
    auto label = [this](const char* name, const char* caption, bool wrapped) {
        auto* l = new QLabel(QLatin1String(caption), this);
        l->setObjectName(QLatin1String(name));
        l->setWordWrap(wrapped);
        return l;
    };
    auto upDown = [this](const char* name, SettingId setting) {
        auto* spinner = new TkstUpDown(this);
        spinner->setObjectName(QLatin1String(name));
        SetUpControl(*spinner, Setting(setting));
        // A typed number takes effect when it is complete, not at every digit.
        spinner->setKeyboardTracking(false);
        return spinner;
    };

    UpDownPlotHours = upDown("UpDownPlotHours", SettingId::PlotHours);
    LabelPlotHours = label("LabelPlotHours", "Data hours", true);
    LabelSuggestHistogram = label("LabelSuggestHistogram", "Right-click graph for histogram", false);
    CheckBoxExponentialAverage = checkBox("CheckBoxExponentialAverage", SettingId::ExponentialAverage, "Weighted");
    UpDownHoursToAverage = upDown("UpDownHoursToAverage", SettingId::HoursToAverage);
    LabelHoursToAverage = label("LabelHoursToAverage", "Hours to average", true);
    CheckBoxClipOffsets = checkBox("CheckBoxClipOffsets", SettingId::ClipOffsets, "Clip offsets");
    CheckBoxWhitePlotBackground
        = checkBox("CheckBoxWhitePlotBackground", SettingId::WhitePlotBackground, "White background");
    CheckBoxLocalTime = checkBox("CheckBoxLocalTime", SettingId::LocalTime, "Local time");
    CheckBoxIgnoreDataGaps = checkBox("CheckBoxIgnoreDataGaps", SettingId::IgnoreDataGaps, "Ignore data gaps");
    CheckBoxJitterFirst = checkBox("CheckBoxJitterFirst", SettingId::JitterFirst, "Jitter first");
    CheckBoxPeerstatsFirst = checkBox("CheckBoxPeerstatsFirst", SettingId::PeerstatsFirst, "Peerstats first");
    CheckBoxPeerstatsLAN = checkBox("CheckBoxPeerstatsLAN", SettingId::PeerstatsLAN, "LAN peerstats");
    LabelAutoUpdate = label("LabelAutoUpdate", "Auto update", false);
    ComboBoxAutoUpdate = new TkstComboBox(this);
    ComboBoxAutoUpdate->setObjectName(QStringLiteral("ComboBoxAutoUpdate"));
    for (const char* choice : AutoUpdateChoices)
        ComboBoxAutoUpdate->addItem(QLatin1String(choice));
    SetUpControl(*ComboBoxAutoUpdate, Setting(SettingId::AutoUpdate));
    LabelFilesHint = label("LabelFilesHint", "Files hint", true);
    // The label is there for its hint; the cursor says so.
    LabelFilesHint->setCursor(Qt::WhatsThisCursor);
    CheckBoxSaveWithDatePrefix
        = checkBox("CheckBoxSaveWithDatePrefix", SettingId::SaveWithDatePrefix, "Save with prefix");
    ButtonSave = new QPushButton(QStringLiteral("Save"), this);
    ButtonSave->setObjectName(QStringLiteral("ButtonSave"));
    ButtonClose = new QPushButton(QStringLiteral("Close"), this);
    ButtonClose->setObjectName(QStringLiteral("ButtonClose"));

    // Hidden until the offset page is on view.
    LabelPlotHours->hide();
    LabelSuggestHistogram->hide();
    CheckBoxPeerstatsLAN->hide();

    PanelReadingData = new QLabel(QStringLiteral("Reading data ... please wait"), this);
    PanelReadingData->setObjectName(QStringLiteral("PanelReadingData"));
    PanelReadingData->setAlignment(Qt::AlignCenter);
    PanelReadingData->setFrameStyle(QFrame::Panel | QFrame::Raised);
    PanelReadingData->setAutoFillBackground(true);
    PanelReadingData->setGeometry(420, 192, 249, 161);

    BottomBarLayout::Controls bar;
    bar.UpDownPlotHours = UpDownPlotHours;
    bar.LabelPlotHours = LabelPlotHours;
    bar.LabelSuggestHistogram = LabelSuggestHistogram;
    bar.CheckBoxExponentialAverage = CheckBoxExponentialAverage;
    bar.UpDownHoursToAverage = UpDownHoursToAverage;
    bar.LabelHoursToAverage = LabelHoursToAverage;
    bar.CheckBoxClipOffsets = CheckBoxClipOffsets;
    bar.ColumnB[0] = CheckBoxWhitePlotBackground;
    bar.ColumnB[1] = CheckBoxLocalTime;
    bar.ColumnB[2] = CheckBoxIgnoreDataGaps;
    bar.ColumnC[0] = CheckBoxJitterFirst;
    bar.ColumnC[1] = CheckBoxPeerstatsFirst;
    bar.ColumnC[2] = CheckBoxPeerstatsLAN;
    bar.LabelAutoUpdate = LabelAutoUpdate;
    bar.ComboBoxAutoUpdate = ComboBoxAutoUpdate;
    bar.LabelFilesHint = LabelFilesHint;
    bar.CheckBoxSaveWithDatePrefix = CheckBoxSaveWithDatePrefix;
    bar.ButtonSave = ButtonSave;
    bar.ButtonClose = ButtonClose;
    bottomBar_ = std::make_unique<BottomBarLayout>(bar);
}

void TFormTallimer::CreateTimers()
{
    TimerStartup.setObjectName(QStringLiteral("TimerStartup"));
    TimerStartup.setSingleShot(true);
    TimerStartup.setInterval(StartupDelayMs);
    TimerAutoUpdate.setObjectName(QStringLiteral("TimerAutoUpdate"));
    TimerDelayedPlotUpdate.setObjectName(QStringLiteral("TimerDelayedPlotUpdate"));
    TimerDelayedPlotUpdate.setSingleShot(true);
    TimerDelayedPlotUpdate.setInterval(DelayedRebuildMs);
    TimerUpDownChange.setObjectName(QStringLiteral("TimerUpDownChange"));
    TimerUpDownChange.setSingleShot(true);
    TimerUpDownChange.setInterval(DelayedRebuildMs);
}

void TFormTallimer::CreateCompanionWindows()
{
    FormHistogram = new TFormHistogram(document_->Histogram(), this);
    FormHistogram->setObjectName(QStringLiteral("FormHistogram"));
    FormSelectPeers = new TFormSelectPeers(this);
    FormSelectPeers->setObjectName(QStringLiteral("FormSelectPeers"));
    FormSelectPeers->SetResetPeerScales([this] { ResetPeerScales(); });

    ChartOffsets->SetContextMenu(CreatePopupMenuShowHisto(*FormHistogram, ChartOffsets));
    AddCopyDataMenus(*this);
    ShowAnalysisSummary();
    for (TChartView* view : ChartViews(ChartGroup::Peer))
        view->SetRightClickHandler([this](QPoint) { ChartPeerstatsContextPopup(); });
}
