#include "gui/StabilityControls.h"

#include "gui/SettingControls.h"
#include "gui/TkstCheckBox.h"

#include <QHBoxLayout>

namespace {

QString Text(std::string_view name)
{
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

} // namespace

StabilityControls::StabilityControls(const ShownSettings& shownSettings, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("StabilityControls"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(10);
    for (const StabilityStatistic statistic : AllStabilityStatistics) {
        const auto i = static_cast<std::size_t>(statistic);
        auto* box = new TkstCheckBox(Text(StabilityStatisticName(statistic)), this);
        box->setObjectName(QStringLiteral("CheckBoxStability") + Text(StabilityStatisticName(statistic)).remove(u' '));
        SetUpControl(*box, Setting(shownSettings[i]));
        connect(box, &QCheckBox::clicked, this, &StabilityControls::ShownClicked);
        layout->addWidget(box);
        shown_[i] = box;
    }
    layout->addSpacing(12);
    confidence95_ = new TkstCheckBox(QStringLiteral("95 % intervals"), this);
    confidence95_->setObjectName(QStringLiteral("CheckBoxStabilityConfidence95"));
    SetUpControl(*confidence95_, Setting(SettingId::StabilityConfidence95));
    connect(confidence95_, &QCheckBox::clicked, this, &StabilityControls::EstimatesClicked);
    layout->addWidget(confidence95_);
    peers_ = new TkstCheckBox(QStringLiteral("Peers too"), this);
    peers_->setObjectName(QStringLiteral("CheckBoxStabilityPeers"));
    SetUpControl(*peers_, Setting(SettingId::StabilityPeers));
    connect(peers_, &QCheckBox::clicked, this, &StabilityControls::EstimatesClicked);
    layout->addWidget(peers_);
    layout->addStretch(1);
}

std::array<bool, StabilityStatisticCount> StabilityControls::Shown() const
{
    std::array<bool, StabilityStatisticCount> shown {};
    for (std::size_t i = 0; i < shown.size(); ++i)
        shown[i] = shown_[i]->isChecked();
    return shown;
}

bool StabilityControls::Confidence95() const
{
    return confidence95_->isChecked();
}

bool StabilityControls::Peers() const
{
    return peers_->isChecked();
}
