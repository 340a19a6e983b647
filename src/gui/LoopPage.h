#pragma once

#include "gui/TabbedPage.h"

class QSpinBox;
class TkstCheckBox;

// The Loopstats page: a page per loop statistics chart, the jitter chart's scale spinner
// in its lower left corner and "Clip offsets" over the lower left corner of the offset
// charts (the window shows it while one of them is on view).
class LoopPage : public TabbedPage
{
    Q_OBJECT

public:
    // charts: the loop charts' pages in tab order.
    explicit LoopPage(const std::vector<PageChart>& charts, QWidget* parent = nullptr);

    QWidget* OffsetPage() const { return offset_; }
    QWidget* OffsetVsTODPage() const { return offsetVsTOD_; }
    QWidget* JitterPage() const { return jitter_; }
    // The jitter chart's scale; null without a jitter chart.
    QSpinBox* JitterScale() const { return jitterScale_; }
    TkstCheckBox* ClipOffsets() const { return clipOffsets_; }

    // Shows a scale position the rebuild chose; no JitterScaleChanged.
    void ShowJitterScale(int position);

signals:
    // The user changed the jitter scale.
    void JitterScaleChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceClipOffsets();

    QWidget* offset_ = nullptr;
    QWidget* offsetVsTOD_ = nullptr;
    QWidget* jitter_ = nullptr;
    QSpinBox* jitterScale_ = nullptr;
    TkstCheckBox* clipOffsets_ = nullptr;
};
