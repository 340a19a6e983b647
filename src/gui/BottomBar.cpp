#include "BottomBar.h"

#include "AutoUpdateChoice.h"
#include "BottomBarLayout.h"
#include "TkstCheckBox.h"
#include "TkstComboBox.h"
#include "TkstUpDown.h"

#include <QLabel>
#include <QPushButton>

BottomBar::BottomBar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("BottomBar"));
    auto checkBox = [this](const char* name, const char* namedAs, const char* caption, bool checked, const char* hint) {
        auto* box = new TkstCheckBox(QLatin1String(caption), this);
        box->setObjectName(QLatin1String(name));
        box->SetNamedAs(QLatin1String(namedAs));
        box->setChecked(checked);
        if (hint)
            box->setToolTip(QLatin1String(hint));
        return box;
    };
    auto label = [this](const char* name, const char* caption, bool wrapped) {
        auto* l = new QLabel(QLatin1String(caption), this);
        l->setObjectName(QLatin1String(name));
        l->setWordWrap(wrapped);
        return l;
    };
    auto upDown = [this](const char* name, const char* namedAs, int low, int high, int position) {
        auto* spinner = new TkstUpDown(this);
        spinner->setObjectName(QLatin1String(name));
        spinner->SetNamedAs(QLatin1String(namedAs));
        spinner->setRange(low, high);
        spinner->setValue(position);
        // A typed number takes effect when it is complete, not at every digit.
        spinner->setKeyboardTracking(false);
        return spinner;
    };

    plotHours_ = upDown("UpDownPlotHours", "PlotHours", 12, 168, 12);
    plotHoursLabel_ = label("LabelPlotHours", "Data hours", true);
    suggestHistogram_ = label("LabelSuggestHistogram", "Right-click graph for histogram", false);
    exponentialAverage_ = checkBox("CheckBoxExponentialAverage", "ExponentialAverage", "Weighted", false,
        "Check to use a weighted average for jitter");
    hoursToAverage_ = upDown("UpDownHoursToAverage", "HoursToAverage", 1, 12, 6);
    hoursToAverageLabel_ = label("LabelHoursToAverage", "Hours to average", true);
    whiteBackground_
        = checkBox("CheckBoxWhitePlotBackground", "WhitePlotBackground", "White background", false, nullptr);
    localTime_ = checkBox("CheckBoxLocalTime", "LocalTime", "Local time", false, nullptr);
    ignoreDataGaps_ = checkBox("CheckBoxIgnoreDataGaps", "IgnoreDataGaps", "Ignore data gaps", false,
        "Plot data continuously, ignoring gaps greater than 60 minutes");
    jitterFirst_ = checkBox(
        "CheckBoxJitterFirst", "JitterFirst", "Jitter first", false, "Check to show the Jitter tab on startup");
    peerstatsFirst_ = checkBox("CheckBoxPeerstatsFirst", "PeerstatsFirst", "Peerstats first", false, nullptr);
    peerstatsLAN_
        = checkBox("CheckBoxPeerstatsLAN", "PeerstatsLAN", "LAN peerstats", false, "Check to show only LAN peerstats");
    autoUpdateLabel_ = label("LabelAutoUpdate", "Auto update", false);
    autoUpdate_ = new TkstComboBox(this);
    autoUpdate_->setObjectName(QStringLiteral("ComboBoxAutoUpdate"));
    autoUpdate_->SetNamedAs(QStringLiteral("AutoUpdate"));
    for (const char* choice : AutoUpdateChoices)
        autoUpdate_->addItem(QLatin1String(choice));
    autoUpdate_->setCurrentIndex(0);
    filesHint_ = label("LabelFilesHint", "Files hint", true);
    // The label is there for its hint; the cursor says so.
    filesHint_->setCursor(Qt::WhatsThisCursor);
    saveWithDatePrefix_ = checkBox("CheckBoxSaveWithDatePrefix", "SaveWithDatePrefix", "Save with prefix", false,
        "Save images with yyyy-mm-dd prefix");
    save_ = new QPushButton(QStringLiteral("Save"), this);
    save_->setObjectName(QStringLiteral("ButtonSave"));
    close_ = new QPushButton(QStringLiteral("Close"), this);
    close_->setObjectName(QStringLiteral("ButtonClose"));

    // Hidden until the offset page is on view.
    plotHoursLabel_->hide();
    suggestHistogram_->hide();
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
    layout_ = std::make_unique<BottomBarLayout>(bar);
}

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
    layout_->Place(size());
}

void BottomBar::ShowOffsetControls(bool visible)
{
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
    QWidget::resizeEvent(event);
    layout_->Place(size());
}
