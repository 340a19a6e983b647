#include "gui/SetupPage.h"

#include "gui/SettingControls.h"
#include "gui/TkstCheckBox.h"
#include "gui/TkstLabeledEdit.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

SetupPage::SetupPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheetSetup"));

    thresholds_ = new QGroupBox(QStringLiteral(" Peerstats Thresholds "), this);
    thresholds_->setObjectName(QStringLiteral("GroupBoxPeerstatsThresholds"));
    thresholds_->setToolTip(QStringLiteral("Don't plot outliers beyond these thresholds"));
    auto* thresholdLayout = new QVBoxLayout(thresholds_);

    auto addThreshold = [&](const char* name, SettingId setting, const char* caption) {
        auto* edit = new TkstLabeledEdit(QLatin1String(caption), thresholds_);
        edit->setObjectName(QLatin1String(name));
        SetUpControl(*edit, Setting(setting));
        thresholdLayout->addWidget(edit);
        return edit;
    };
    maxOffset_ = addThreshold("LabeledEditMaxPeerOffset", SettingId::MaxPeerOffset, "Max peer offset (ms)");
    maxDelay_ = addThreshold("LabeledEditMaxPeerDelay", SettingId::MaxPeerDelay, "Max peer delay (ms)");
    maxDispersion_
        = addThreshold("LabeledEditMaxPeerDispersion", SettingId::MaxPeerDispersion, "Max peer dispersion (ms)");
    maxJitter_ = addThreshold("LabeledEditMaxPeerJitter", SettingId::MaxPeerJitter, "Max peer jitter (ms)");
    // The four fields line up behind the widest caption.
    const TkstLabeledEdit* const edits[] = { maxOffset_, maxDelay_, maxDispersion_, maxJitter_ };
    int widestCaption = 0;
    for (const TkstLabeledEdit* edit : edits)
        widestCaption = std::max(widestCaption, edit->EditLabel()->sizeHint().width());
    for (const TkstLabeledEdit* edit : edits)
        edit->EditLabel()->setMinimumWidth(widestCaption);

    abbreviate_ = new TkstCheckBox(QStringLiteral("Abbreviate directory name"), this);
    abbreviate_->setObjectName(QStringLiteral("CheckBoxAbbreviateDirectoryName"));
    SetUpControl(*abbreviate_, Setting(SettingId::AbbreviateDirectoryName));

    gapsAsBreaks_ = new TkstCheckBox(QStringLiteral("Gaps as breaks"), this);
    gapsAsBreaks_->setObjectName(QStringLiteral("CheckBoxGapsAsBreaks"));
    SetUpControl(*gapsAsBreaks_, Setting(SettingId::GapsAsBreaks));

    auto* setup = new QVBoxLayout(this);
    setup->setContentsMargins(16, 16, 16, 16);
    setup->setSpacing(12);
    auto* row = new QHBoxLayout;
    row->addWidget(thresholds_);
    row->addStretch(1);
    setup->addLayout(row);
    setup->addWidget(abbreviate_);
    setup->addWidget(gapsAsBreaks_);
    setup->addStretch(1);
}

void SetupPage::FlushThresholds()
{
    for (TkstLabeledEdit* threshold : { maxOffset_, maxDelay_, maxDispersion_, maxJitter_ })
        threshold->Flush();
}
