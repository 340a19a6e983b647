#include "gui/LoopPage.h"

#include "gui/SettingControls.h"
#include "gui/TChartView.h"
#include "gui/TkstCheckBox.h"

#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>

LoopPage::LoopPage(const std::vector<PageChart>& charts, QWidget* parent)
    : TabbedPage(QStringLiteral("TabSheetLoopstatsSummary"), QStringLiteral("PageControlLoopstatsChart"), parent)
{
    for (const PageChart& chart : charts) {
        QWidget* page = AddChartPage(chart);
        if (chart.PageName == QLatin1String("TabSheetOffset"))
            offset_ = page;
        else if (chart.PageName == QLatin1String("TabSheetOffsetVsTOD"))
            offsetVsTOD_ = page;
        else if (chart.PageName == QLatin1String("TabSheetJitter"))
            jitter_ = page;
    }
    if (TChartView* chart = ChartView(QStringLiteral("ChartJitter"))) {
        jitterScale_ = AddCornerSpinner(chart, QStringLiteral("UpDownJitterScale"), Setting(SettingId::JitterScale));
        connect(jitterScale_, &QSpinBox::valueChanged, this, &LoopPage::JitterScaleChanged);
    }

    clipOffsets_ = new TkstCheckBox(QStringLiteral("Clip offsets"), this);
    clipOffsets_->setObjectName(QStringLiteral("CheckBoxClipOffsets"));
    SetUpControl(*clipOffsets_, Setting(SettingId::ClipOffsets));
    clipOffsets_->resize(clipOffsets_->sizeHint());
}

void LoopPage::ShowJitterScale(int position)
{
    if (!jitterScale_)
        return;
    const QSignalBlocker quiet(jitterScale_);
    jitterScale_->setValue(position);
}

void LoopPage::resizeEvent(QResizeEvent* event)
{
    TabbedPage::resizeEvent(event);
    PlaceClipOffsets();
}

void LoopPage::PlaceClipOffsets()
{
    // Twelve pixels from the left and ten above the bottom edge of the page control that
    // holds this page (the top of the window's bottom bar), wherever that control's frame
    // puts this page.
    const QWidget* stack = parentWidget();
    const QWidget* outer = qobject_cast<const QTabWidget*>(stack ? stack->parentWidget() : nullptr);
    const QSize size = clipOffsets_->sizeHint();
    const QPoint corner = outer ? mapFrom(outer, QPoint(12, outer->height() - 10 - size.height()))
                                : QPoint(12, height() - 10 - size.height());
    clipOffsets_->setGeometry(QRect(corner, size));
}
