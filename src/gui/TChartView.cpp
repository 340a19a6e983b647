#include "gui/TChartView.h"

#include "chart/ChartLayout.h"
#include "chart/NearestPoint.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <cstdlib>

namespace {
// A drag shorter than this (pixels) is a click, not a zoom.
constexpr int MinimumDrag = 4;
constexpr double ToolTipDistance = 10.0;
} // namespace

TChartView::TChartView(TChart* chart, QWidget* parent)
    : QWidget(parent)
{
    setMouseTracking(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
    SetChart(chart);
}

TChartView::~TChartView()
{
    SetChart(nullptr);
}

void TChartView::SetChart(TChart* chart)
{
    if (chart_ == chart)
        return;
    if (chart_)
        chart_->RemoveChangeObserver(observerId_);
    chart_ = chart;
    zoom_.reset();
    if (chart_) {
        observerId_ = chart_->AddChangeObserver([this] { update(); });
        chart_->SetSize(width(), height());
    }
    update();
}

void TChartView::SetContextMenu(QMenu* menu)
{
    menu_ = menu;
}

QMenu* TChartView::ContextMenu() const
{
    return menu_.data();
}

void TChartView::SetRightClickHandler(std::function<void(QPoint)> handler)
{
    rightClickHandler_ = std::move(handler);
}

void TChartView::SetPlaceholder(const QString& text, QMenu* menu)
{
    if (placeholder_ == text && placeholderMenu_ == menu)
        return;
    placeholder_ = text;
    placeholderMenu_ = menu;
    if (!text.isEmpty())
        dragStart_.reset();
    update();
}

QMenu* TChartView::PlaceholderMenu() const
{
    return placeholderMenu_.data();
}

void TChartView::UndoZoom()
{
    if (!zoom_)
        return;
    zoom_.reset();
    update();
}

QSize TChartView::sizeHint() const
{
    return { 640, 400 };
}

QSize TChartView::minimumSizeHint() const
{
    return { 160, 120 };
}

void TChartView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!placeholder_.isEmpty()) {
        PaintPlaceholder(painter);
        return;
    }
    if (!chart_) {
        painter.fillRect(rect(), palette().window());
        return;
    }
    // Drawn into an image first: on an image the renderer can draw a wide antialiased
    // line column by column, many times faster than on the window's surface.
    const qreal ratio = devicePixelRatioF();
    QImage image(size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    {
        QPainter imagePainter(&image);
        DrawTo(*chart_, imagePainter, rect(), zoom_);
    }
    painter.drawImage(QPoint(0, 0), image);
    if (dragStart_ && dragNow_.x() > dragStart_->x()) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(chart_->ZoomPenColor().ToQColor(), 0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(*dragStart_, dragNow_).normalized());
    }
}

void TChartView::PaintPlaceholder(QPainter& painter)
{
    // The chart's own background, so that the page looks the same before and after a
    // folder is opened; the text in the palette's colour for text on it.
    painter.fillRect(rect(), chart_ ? chart_->Color().ToQColor() : palette().window().color());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(font());
    const QRect area = rect().adjusted(12, 12, -12, -12);
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, placeholder_);
}

void TChartView::resizeEvent(QResizeEvent* event)
{
    if (chart_)
        chart_->SetSize(width(), height());
    QWidget::resizeEvent(event);
}

void TChartView::OpenContextMenu(QPoint position)
{
    if (!placeholder_.isEmpty()) {
        // Nothing is shown for the chart's own menu or handler to act on.
        if (placeholderMenu_)
            placeholderMenu_->popup(mapToGlobal(position));
        return;
    }
    emit RightClicked(position);
    if (rightClickHandler_)
        rightClickHandler_(position);
    if (menu_)
        menu_->popup(mapToGlobal(position));
}

void TChartView::mousePressEvent(QMouseEvent* event)
{
    const QPoint position = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        dragStart_.reset();
        OpenContextMenu(position);
        event->accept();
        return;
    }
    if (!placeholder_.isEmpty()) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (event->button() == Qt::LeftButton && chart_) {
        // A click on a legend entry hides its series from view, or shows it again.
        const ChartLayout layout = LayoutChart(*chart_, rect(), zoom_);
        if (const std::optional<std::size_t> series = LegendSeriesAt(layout, position)) {
            const TChartSeries& clicked = chart_->Series(*series);
            chart_->SetSeriesHidden(clicked.Title(), !chart_->SeriesHidden(clicked));
            dragStart_.reset();
            event->accept();
            return;
        }
    }
    if (event->button() == Qt::LeftButton) {
        dragStart_ = position;
        dragNow_ = position;
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void TChartView::mouseMoveEvent(QMouseEvent* event)
{
    if (dragStart_ && (event->buttons() & Qt::LeftButton)) {
        dragNow_ = event->position().toPoint();
        update();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void TChartView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !dragStart_) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const QPoint start = *dragStart_;
    const QPoint end = event->position().toPoint();
    dragStart_.reset();
    if (end.x() < start.x() - MinimumDrag)
        UndoZoom();
    else if (end.x() > start.x() + MinimumDrag && std::abs(end.y() - start.y()) > MinimumDrag)
        ZoomTo(QRect(start, end).normalized());
    update();
}

void TChartView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        dragStart_.reset();
        UndoZoom();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void TChartView::contextMenuEvent(QContextMenuEvent* event)
{
    // Mouse right clicks are handled on the press; this is the keyboard's menu key.
    if (event->reason() != QContextMenuEvent::Mouse)
        OpenContextMenu(event->pos());
    event->accept();
}

void TChartView::ZoomTo(const QRect& area)
{
    if (!chart_)
        return;
    const ChartLayout layout = LayoutChart(*chart_, rect(), zoom_);
    if (!layout.HasPlot())
        return;
    const QRect inside = area.intersected(layout.Plot);
    if (inside.width() < MinimumDrag || inside.height() < MinimumDrag)
        return;
    const double left = layout.PlotLeft();
    const double right = layout.PlotRight();
    const double bottom = layout.PlotBottom();
    const double top = layout.PlotTop();
    ChartViewRange range;
    range.XMinimum = layout.Bottom.Scale.FromPixel(inside.left(), left, right);
    range.XMaximum = layout.Bottom.Scale.FromPixel(inside.right(), left, right);
    range.LeftMinimum = layout.Left.Scale.FromPixel(inside.bottom(), bottom, top);
    range.LeftMaximum = layout.Left.Scale.FromPixel(inside.top(), bottom, top);
    range.RightMinimum = layout.Right.Scale.FromPixel(inside.bottom(), bottom, top);
    range.RightMaximum = layout.Right.Scale.FromPixel(inside.top(), bottom, top);
    // With stacked panes a rectangle zooms into X alone: a drag may span both panes, whose
    // values have nothing in common.
    if (layout.Stacked) {
        range.LeftMinimum = layout.Left.Scale.Minimum;
        range.LeftMaximum = layout.Left.Scale.Maximum;
        range.RightMinimum = layout.Right.Scale.Minimum;
        range.RightMaximum = layout.Right.Scale.Maximum;
    }
    zoom_ = range;
    update();
}

bool TChartView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        ShowPointToolTip(help->pos(), help->globalPos());
        return true;
    }
    return QWidget::event(event);
}

QString TChartView::PointTextAt(QPoint position) const
{
    if (!chart_ || !placeholder_.isEmpty())
        return QString();
    const ChartLayout layout = LayoutChart(*chart_, rect(), zoom_);
    const std::optional<NearestPoint> nearest = FindNearestPoint(*chart_, layout, position, ToolTipDistance);
    return nearest ? PointDescription(*chart_, *nearest) : QString();
}

void TChartView::ShowPointToolTip(QPoint position, QPoint globalPosition)
{
    const QString text = PointTextAt(position);
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(globalPosition, text, this);
}
