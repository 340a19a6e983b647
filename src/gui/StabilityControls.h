#pragma once

#include "analysis/StabilityStatistic.h"
#include "settings/SettingCatalogue.h"

#include <QString>
#include <QWidget>

#include <array>

class TkstCheckBox;

// The strip above the stability chart: a check box per statistic (which of them the
// chart shows), "95 % intervals" and "Peers too". Each remembers its state. The chart
// below keeps its whole area, so its saved image shows none of them.
class StabilityControls : public QWidget
{
    Q_OBJECT

public:
    // The setting of each statistic's check box, by StabilityStatistic.
    using ShownSettings = std::array<SettingId, StabilityStatisticCount>;

    explicit StabilityControls(const ShownSettings& shownSettings, QWidget* parent = nullptr);

    std::array<bool, StabilityStatisticCount> Shown() const;
    bool Confidence95() const;
    bool Peers() const;
    TkstCheckBox* PeersBox() const { return peers_; }

signals:
    // A statistic was ticked or cleared: the same estimates, other curves.
    void ShownClicked();
    // "95 % intervals" or "Peers too": new estimates.
    void EstimatesClicked();

private:
    std::array<TkstCheckBox*, StabilityStatisticCount> shown_ {};
    TkstCheckBox* confidence95_ = nullptr;
    TkstCheckBox* peers_ = nullptr;
};
