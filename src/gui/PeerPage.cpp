#include "gui/PeerPage.h"

#include "gui/SettingControls.h"
#include "gui/TChartView.h"
#include "gui/TPeerStatsGrid.h"

#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>

namespace {

// The charts that carry a scale spinner, with the spinner's name, in ScaleSteps order.
struct ScaledChart
{
    const char* Chart;
    const char* Spinner;
    SettingId Scale;
};
constexpr ScaledChart ScaledCharts[] = {
    { "ChartPeerstatsOffset", "UpDownPeerOffsets", SettingId::PeerOffsetScale },
    { "ChartPeerstatsDelay", "UpDownPeerDelay", SettingId::PeerDelayScale },
    { "ChartPeerstatsDispersion", "UpDownPeerDispersion", SettingId::PeerDispersionScale },
    { "ChartPeerstatsJitter", "UpDownPeerJitter", SettingId::PeerJitterScale },
};

} // namespace

PeerPage::PeerPage(const std::vector<PageChart>& charts, QWidget* parent)
    : TabbedPage(QStringLiteral("TabSheetPeerstatsSummary"), QStringLiteral("PageControlPeerstatsChart"), parent)
{
    for (const PageChart& chart : charts) {
        if (!chart.Model) {
            table_ = new TPeerStatsGrid;
            table_->setObjectName(chart.ControlName);
            tablePage_ = AddControlPage(chart, table_);
            continue;
        }
        QWidget* page = AddChartPage(chart);
        if (chart.PageName == QLatin1String("TabSheetPeerOffset"))
            offset_ = page;
        ChartView(chart.ControlName)->SetRightClickHandler([this](QPoint) { emit PeersAsked(); });
    }
    for (std::size_t i = 0; i < scales_.size(); ++i) {
        TChartView* chart = ChartView(QLatin1String(ScaledCharts[i].Chart));
        if (!chart)
            continue;
        scales_[i] = AddCornerSpinner(chart, QLatin1String(ScaledCharts[i].Spinner), Setting(ScaledCharts[i].Scale));
        connect(scales_[i], &QSpinBox::valueChanged, this, &PeerPage::ScalesChanged);
    }
    if (offset_)
        Pages()->setCurrentWidget(offset_);
}

std::array<int, 4> PeerPage::ScaleSteps() const
{
    std::array<int, 4> steps {};
    for (std::size_t i = 0; i < steps.size(); ++i)
        steps[i] = scales_[i] ? scales_[i]->value() : 0;
    return steps;
}

void PeerPage::ResetScales()
{
    for (QSpinBox* spinner : scales_) {
        if (!spinner)
            continue;
        const QSignalBlocker quiet(spinner);
        spinner->setValue(0);
    }
}
