/*
 * Creates every bar control as a child of the bar, binds each option control to its stored setting
 * through SetUpControl, and hands all the pointers to a BottomBarLayout that does every bit of
 * positioning. The layout is built last, once every control exists; the bar's height and minimum
 * width come from it, Measure measures again and places, and each resize places again at the new
 * size. The Show methods only change visibility of one page's controls.
 */
#include "gui/BottomBar.h"

#include "gui/AutoUpdateChoice.h"
#include "gui/BottomBarLayout.h"
#include "gui/SettingControls.h"
#include "gui/TkstCheckBox.h"
#include "gui/TkstComboBox.h"
#include "gui/TkstUpDown.h"

#include <QLabel>
#include <QPushButton>

BottomBar::BottomBar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("BottomBar"));
    // Each lambda names the control so it can be found by object name, and makes the bar its
    // parent, which owns and destroys it.
    auto checkBox = [this](const char* name, SettingId setting, const char* caption) {
        auto* box = new TkstCheckBox(QLatin1String(caption), this);
        box->setObjectName(QLatin1String(name));
        SetUpControl(*box, Setting(setting));
        return box;
    };
    auto label = [this](const char* name, const char* caption, bool wrapped) {
        auto* l = new QLabel(QLatin1String(caption), this);
        l->setObjectName(QLatin1String(name));
        l->setWordWrap(wrapped);
        return l;
    };
    auto upDown = [this](const char* name, SettingId setting) {
        auto* spinner = new TkstUpDown(this);
        spinner->setObjectName(QLatin1String(name));
        // The spinner is bound to its setting before keyboard tracking is turned off.
        SetUpControl(*spinner, Setting(setting));
        // A typed number takes effect when it is complete, not at every digit.
        spinner->setKeyboardTracking(false);
        return spinner;
    };

    plotHours_ = upDown("UpDownPlotHours", SettingId::PlotHours);
    plotHoursLabel_ = label("LabelPlotHours", "Data hours", true);
    suggestHistogram_ = label("LabelSuggestHistogram", "Right-click graph for histogram", false);
    exponentialAverage_ = checkBox("CheckBoxExponentialAverage", SettingId::ExponentialAverage, "Weighted");
    hoursToAverage_ = upDown("UpDownHoursToAverage", SettingId::HoursToAverage);
    hoursToAverageLabel_ = label("LabelHoursToAverage", "Hours to average", true);
    whiteBackground_ = checkBox("CheckBoxWhitePlotBackground", SettingId::WhitePlotBackground, "White background");
    localTime_ = checkBox("CheckBoxLocalTime", SettingId::LocalTime, "Local time");
    ignoreDataGaps_ = checkBox("CheckBoxIgnoreDataGaps", SettingId::IgnoreDataGaps, "Ignore data gaps");
    jitterFirst_ = checkBox("CheckBoxJitterFirst", SettingId::JitterFirst, "Jitter first");
    peerstatsFirst_ = checkBox("CheckBoxPeerstatsFirst", SettingId::PeerstatsFirst, "Peerstats first");
    peerstatsLAN_ = checkBox("CheckBoxPeerstatsLAN", SettingId::PeerstatsLAN, "LAN peerstats");
    autoUpdateLabel_ = label("LabelAutoUpdate", "Auto update", false);
    autoUpdate_ = new TkstComboBox(this);
    autoUpdate_->setObjectName(QStringLiteral("ComboBoxAutoUpdate"));
    for (const char* choice : AutoUpdateChoices)
        autoUpdate_->addItem(QLatin1String(choice));
    // The list is filled from AutoUpdateChoices before the setting is bound, so binding sees every
    // entry.
    SetUpControl(*autoUpdate_, Setting(SettingId::AutoUpdate));
    filesHint_ = label("LabelFilesHint", "Files hint", true);
    // The label is there for its hint; the cursor says so.
    filesHint_->setCursor(Qt::WhatsThisCursor);
    saveWithDatePrefix_ = checkBox("CheckBoxSaveWithDatePrefix", SettingId::SaveWithDatePrefix, "Save with prefix");
    save_ = new QPushButton(QStringLiteral("Save"), this);
    save_->setObjectName(QStringLiteral("ButtonSave"));
    close_ = new QPushButton(QStringLiteral("Close"), this);
    close_->setObjectName(QStringLiteral("ButtonClose"));

    // Hidden until the offset page is on view.
    plotHoursLabel_->hide();
    suggestHistogram_->hide();
    // Neither Show method here makes this check box visible again.
    peerstatsLAN_->hide();

    BottomBarLayout::Controls bar;
    bar.UpDownPlotHours = plotHours_;
    bar.LabelPlotHours = plotHoursLabel_;
    bar.LabelSuggestHistogram = suggestHistogram_;
    bar.CheckBoxExponentialAverage = exponentialAverage_;
    bar.UpDownHoursToAverage = hoursToAverage_;
    bar.LabelHoursToAverage = hoursToAverageLabel_;
    bar.ColumnB[0] = whiteBackground_;
    bar.ColumnB[1] = localTime_;
    bar.ColumnB[2] = ignoreDataGaps_;
    bar.ColumnC[0] = jitterFirst_;
    bar.ColumnC[1] = peerstatsFirst_;
    bar.ColumnC[2] = peerstatsLAN_;
    bar.LabelAutoUpdate = autoUpdateLabel_;
    bar.ComboBoxAutoUpdate = autoUpdate_;
    bar.LabelFilesHint = filesHint_;
    bar.CheckBoxSaveWithDatePrefix = saveWithDatePrefix_;
    bar.ButtonSave = save_;
    bar.ButtonClose = close_;
    // The constructor does not place anything; placement waits for the first resize or a call to
    // Measure.
    layout_ = std::make_unique<BottomBarLayout>(bar);
}

// Defined here, where BottomBarLayout is a complete type, as the unique_ptr's deletion requires.
BottomBar::~BottomBar() = default;

int BottomBar::BarHeight() const
{
    return layout_->BarHeight();
}

int BottomBar::MinimumClientWidth() const
{
    return layout_->MinimumClientWidth();
}

void BottomBar::Measure()
{
    layout_->Measure();
    // Placing right after measuring uses the new sizes at once, without waiting for a resize.
    layout_->Place(size());
}

void BottomBar::ShowOffsetControls(bool visible)
{
    // Shows or hides only; positions stay with the layout.
    plotHours_->setVisible(visible);
    plotHoursLabel_->setVisible(visible);
    suggestHistogram_->setVisible(visible);
}

void BottomBar::ShowJitterControls(bool visible)
{
    exponentialAverage_->setVisible(visible);
    hoursToAverage_->setVisible(visible);
    hoursToAverageLabel_->setVisible(visible);
}

void BottomBar::resizeEvent(QResizeEvent* event)
{
    // The base handler runs first, then the controls are placed for the new size.
    QWidget::resizeEvent(event);
    layout_->Place(size());
}
