/*
 * Builds one tab per entry of charts: the entry without a model becomes the summary grid, every
 * other one a chart page, and the page named TabSheetStability gets the stability options at the
 * top of its layout.
 */
#include "gui/AnalysisPage.h"

#include "gui/TSummaryGrid.h"

#include <QTabWidget>
#include <QVBoxLayout>

AnalysisPage::AnalysisPage(
    const std::vector<PageChart>& charts, const StabilityControls::ShownSettings& stabilitySettings, QWidget* parent)
    : TabbedPage(QStringLiteral("TabSheetAnalysis"), QStringLiteral("PageControlAnalysis"), parent)
{
    for (const PageChart& chart : charts) {
        if (!chart.Model) {
            summary_ = new TSummaryGrid;
            summary_->setObjectName(chart.ControlName);
            AddControlPage(chart, summary_);
            continue;
        }
        QWidget* page = AddChartPage(chart);
        if (chart.PageName == QLatin1String("TabSheetStability"))
            stabilityPage_ = page;
    }
    if (stabilityPage_) {
        // Above the chart, in the page's own layout.
        stability_ = new StabilityControls(stabilitySettings, stabilityPage_);
        // The cast requires the chart page's layout to be a QVBoxLayout; index 0 puts the options
        // before the chart.
        static_cast<QVBoxLayout*>(stabilityPage_->layout())->insertWidget(0, stability_);
    }
    Pages()->setCurrentIndex(0);
}

bool AnalysisPage::StabilityCurrent() const
{
    // False without a stability page, even when the control shows no page at all.
    return stabilityPage_ && Pages()->currentWidget() == stabilityPage_;
}
