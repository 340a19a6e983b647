#pragma once

#include "gui/StabilityControls.h"
#include "gui/TabbedPage.h"

class TSummaryGrid;

// The Analysis page: the summary table and a page per analysis chart; the stability
// chart's page has the strip of stability options above the chart. It opens on its
// first page.
class AnalysisPage : public TabbedPage
{
    Q_OBJECT

public:
    // charts: the analysis pages in tab order; the one without a model is the summary's.
    // stabilitySettings: the settings of the stability statistics' check boxes.
    AnalysisPage(const std::vector<PageChart>& charts, const StabilityControls::ShownSettings& stabilitySettings,
        QWidget* parent = nullptr);

    TSummaryGrid* Summary() const { return summary_; }
    QWidget* StabilityPage() const { return stabilityPage_; }
    // The stability options; null without a stability chart.
    StabilityControls* Stability() const { return stability_; }
    // Whether the stability chart is the page this page control shows.
    bool StabilityCurrent() const;

private:
    TSummaryGrid* summary_ = nullptr;
    QWidget* stabilityPage_ = nullptr;
    StabilityControls* stability_ = nullptr;
};
