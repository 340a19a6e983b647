#pragma once

#include "settings/SettingCatalogue.h"

#include <QString>
#include <QWidget>

#include <vector>

class QSpinBox;
class QTabWidget;
class TChart;
class TChartView;

// One page of a page control as the window's chart catalogue describes it: the object names
// of the page and of the control on it, the tab's caption, and the chart model the page
// shows. A page without a model shows the page control's own table instead of a chart.
struct PageChart
{
    QString PageName;
    QString ControlName;
    QString Caption;
    TChart* Model = nullptr;
};

// A page of the window's top page control that holds a page control of its own: the
// Loopstats, Peerstats and Analysis pages. It lays out the inner page control and adds
// chart pages to it; the pages it lists are found by their object names.
class TabbedPage : public QWidget
{
    Q_OBJECT

public:
    // The page control inside the page.
    QTabWidget* Pages() const { return pages_; }
    // A page of the inner page control by its object name; null for none.
    QWidget* Page(const QString& name) const;
    // The chart shown on a page by the chart's object name; null for none.
    TChartView* ChartView(const QString& controlName) const;

protected:
    // name: the page's object name; pagesName: the inner page control's.
    TabbedPage(const QString& name, const QString& pagesName, QWidget* parent);

    // Adds a page with the chart of `chart`; gives the page.
    QWidget* AddChartPage(const PageChart& chart);
    // Adds a page that holds `control` alone, edge to edge.
    QWidget* AddControlPage(const PageChart& chart, QWidget* control);

private:
    QTabWidget* pages_ = nullptr;
};

// A spin box in a chart's lower left corner, below the value axis, kept there as the
// chart is resized. It starts at 0 and takes a typed number when it is complete.
QSpinBox* AddCornerSpinner(TChartView* chart, const QString& name, const SettingRow& row);
