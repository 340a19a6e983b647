#pragma once

#include "gui/TabbedPage.h"

#include <array>

class QSpinBox;
class TPeerStatsGrid;

// The Peerstats page: the peer table and a page per peer chart, each chart with its
// scale spinner in the lower left corner. It opens on the offset chart.
class PeerPage : public TabbedPage
{
    Q_OBJECT

public:
    // charts: the peer pages in tab order; the one without a model is the table's.
    explicit PeerPage(const std::vector<PageChart>& charts, QWidget* parent = nullptr);

    TPeerStatsGrid* Table() const { return table_; }
    QWidget* TablePage() const { return tablePage_; }
    QWidget* OffsetPage() const { return offset_; }

    // The scale spinners of the offset, delay, dispersion and jitter charts.
    QSpinBox* OffsetScale() const { return scales_[0]; }
    QSpinBox* DelayScale() const { return scales_[1]; }
    QSpinBox* DispersionScale() const { return scales_[2]; }
    QSpinBox* JitterScale() const { return scales_[3]; }
    // Their positions in that order (0 for a chart that is missing).
    std::array<int, 4> ScaleSteps() const;
    // Puts the four spinners back to 0; no ScalesChanged.
    void ResetScales();

signals:
    // The user changed one of the scales.
    void ScalesChanged();
    // A peer chart was right-clicked: the user asks which peers to show.
    void PeersAsked();

private:
    TPeerStatsGrid* table_ = nullptr;
    QWidget* tablePage_ = nullptr;
    QWidget* offset_ = nullptr;
    std::array<QSpinBox*, 4> scales_ {};
};
