#include "StabilityControls.h"

#include "TkstCheckBox.h"

#include <QHBoxLayout>

namespace {

QString Text(std::string_view name)
{
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

// What each statistic is, for its check box's tool tip.
const char* Explanation(StabilityStatistic statistic)
{
    switch (statistic) {
    case StabilityStatistic::Adev:
        return "Overlapping Allan deviation: the frequency stability over τ";
    case StabilityStatistic::Mdev:
        return "Modified Allan deviation: tells white from flicker phase noise";
    case StabilityStatistic::Tdev:
        return "Time deviation: the time stability over τ, in seconds";
    case StabilityStatistic::Hdev:
        return "Hadamard deviation: the frequency stability, blind to a steady frequency drift";
    case StabilityStatistic::Ohdev:
        return "Overlapping Hadamard deviation: the same from every starting point, with tighter intervals";
    case StabilityStatistic::Totdev:
        return "Total deviation: the Allan deviation with tighter intervals at the longest τ";
    case StabilityStatistic::Mtie:
        return "Maximum time interval error: the largest change of time within any window τ, in seconds";
    case StabilityStatistic::TieRms:
        return "RMS time interval error over τ, in seconds";
    }
    return "";
}

} // namespace

StabilityControls::StabilityControls(const ShownKeys& shownKeys, QWidget* parent)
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
        box->SetNamedAs(shownKeys[i]);
        box->setChecked(DefaultStabilityShown[i]);
        box->setToolTip(QString::fromUtf8(Explanation(statistic)));
        connect(box, &QCheckBox::clicked, this, &StabilityControls::ShownClicked);
        layout->addWidget(box);
        shown_[i] = box;
    }
    layout->addSpacing(12);
    confidence95_ = new TkstCheckBox(QStringLiteral("95 % intervals"), this);
    confidence95_->setObjectName(QStringLiteral("CheckBoxStabilityConfidence95"));
    confidence95_->SetNamedAs(QStringLiteral("StabilityConfidence95"));
    confidence95_->setToolTip(QStringLiteral("Check for 95 % confidence intervals; clear for 68.3 % (one sigma)"));
    connect(confidence95_, &QCheckBox::clicked, this, &StabilityControls::EstimatesClicked);
    layout->addWidget(confidence95_);
    peers_ = new TkstCheckBox(QStringLiteral("Peers too"), this);
    peers_->setObjectName(QStringLiteral("CheckBoxStabilityPeers"));
    peers_->SetNamedAs(QStringLiteral("StabilityPeers"));
    peers_->setToolTip(QStringLiteral("Check to add the Allan deviation of each peer shown on the peer charts"));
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
