/*
 * Builds the pages that hold an inner tab widget, adds pages to it and finds them by object name.
 * Each added page is a plain widget named from PageChart::PageName, with its one control filling
 * it edge to edge. Lookups depend on those object names. AddCornerSpinner makes a spin box a child
 * of the chart and installs a CornerKeeper filter on the chart that moves it on each resize.
 */
#include "gui/TabbedPage.h"

#include "gui/SettingControls.h"
#include "gui/TChartView.h"

#include <QEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Moves a spinner into its chart's lower left corner whenever the chart is resized.
class CornerKeeper : public QObject
{
public:
    // The keeper is a child of the spinner, so it is deleted together with the spinner.
    explicit CornerKeeper(QSpinBox* spinner)
        : QObject(spinner)
        , spinner_(spinner)
    { }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter sits on the chart, which is the spinner's parent, so only the chart's resizes
        // move it.
        if (event->type() == QEvent::Resize && watched == spinner_->parent()) {
            const auto* chart = static_cast<QWidget*>(watched);
            // Below the value axis: with the desktop font the axis labels reach further
            // down than the design's 36 pixels.
            spinner_->move(4, chart->height() - 6 - spinner_->height());
        }
        // The event is not consumed, so the chart still handles its resize.
        return QObject::eventFilter(watched, event);
    }

private:
    QSpinBox* spinner_;
};

} // namespace

TabbedPage::TabbedPage(const QString& name, const QString& pagesName, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(name);
    pages_ = new QTabWidget(this);
    pages_->setObjectName(pagesName);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(pages_);
}

QWidget* TabbedPage::Page(const QString& name) const
{
    // Only direct pages of the inner control are searched, and the first with the name wins.
    for (int i = 0; i < pages_->count(); ++i)
        if (pages_->widget(i)->objectName() == name)
            return pages_->widget(i);
    return nullptr;
}

TChartView* TabbedPage::ChartView(const QString& controlName) const
{
    // findChild searches every page recursively and returns the first match.
    return pages_->findChild<TChartView*>(controlName);
}

QWidget* TabbedPage::AddChartPage(const PageChart& chart)
{
    // The view has no parent yet; AddControlPage moves it onto the new page.
    auto* view = new TChartView(chart.Model);
    view->setObjectName(chart.ControlName);
    return AddControlPage(chart, view);
}

QWidget* TabbedPage::AddControlPage(const PageChart& chart, QWidget* control)
{
    auto* page = new QWidget;
    page->setObjectName(chart.PageName);
    control->setParent(page);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(control);
    pages_->addTab(page, chart.Caption);
    return page;
}

QSpinBox* AddCornerSpinner(TChartView* chart, const QString& name, const SettingRow& row)
{
    auto* spinner = new QSpinBox(chart);
    spinner->setObjectName(name);
    SetUpControl(*spinner, row);
    spinner->setWrapping(false);
    spinner->setKeyboardTracking(false);
    // The size is set once, from the size hint; CornerKeeper only moves the spinner.
    spinner->resize(spinner->sizeHint());
    chart->installEventFilter(new CornerKeeper(spinner));
    return spinner;
}
