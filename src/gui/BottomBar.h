#pragma once

#include <QWidget>

#include <memory>

class BottomBarLayout;
class QLabel;
class QPushButton;
class TkstCheckBox;
class TkstComboBox;
class TkstUpDown;

// The bar of options along the bottom of the main window: the plot window and averaging
// of the offset and jitter pages, the drawing options, which page comes first, auto
// update, the files hint, Save and Close. Each option remembers its value. The window
// shows the controls of a page while that page is on view.
class BottomBar : public QWidget
{
    Q_OBJECT

public:
    explicit BottomBar(QWidget* parent = nullptr);
    ~BottomBar() override;

    // Height of the bar: the design's 59 pixels, or more where the font needs it.
    int BarHeight() const;
    // The narrowest width at which no control overlaps another.
    int MinimumClientWidth() const;
    // Measures the controls again (after a font change) and places them.
    void Measure();

    // The offset page's controls: the hours plotted and the histogram suggestion.
    void ShowOffsetControls(bool visible);
    // The jitter page's controls: the weighted average and the hours averaged.
    void ShowJitterControls(bool visible);

    TkstUpDown* PlotHours() const { return plotHours_; }
    QLabel* PlotHoursLabel() const { return plotHoursLabel_; }
    QLabel* SuggestHistogram() const { return suggestHistogram_; }
    TkstCheckBox* ExponentialAverage() const { return exponentialAverage_; }
    TkstUpDown* HoursToAverage() const { return hoursToAverage_; }
    QLabel* HoursToAverageLabel() const { return hoursToAverageLabel_; }
    TkstCheckBox* WhitePlotBackground() const { return whiteBackground_; }
    TkstCheckBox* LocalTime() const { return localTime_; }
    TkstCheckBox* IgnoreDataGaps() const { return ignoreDataGaps_; }
    TkstCheckBox* JitterFirst() const { return jitterFirst_; }
    TkstCheckBox* PeerstatsFirst() const { return peerstatsFirst_; }
    TkstCheckBox* PeerstatsLAN() const { return peerstatsLAN_; }
    QLabel* AutoUpdateLabel() const { return autoUpdateLabel_; }
    TkstComboBox* AutoUpdate() const { return autoUpdate_; }
    QLabel* FilesHint() const { return filesHint_; }
    TkstCheckBox* SaveWithDatePrefix() const { return saveWithDatePrefix_; }
    QPushButton* SaveButton() const { return save_; }
    QPushButton* CloseButton() const { return close_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TkstUpDown* plotHours_ = nullptr;
    QLabel* plotHoursLabel_ = nullptr;
    QLabel* suggestHistogram_ = nullptr;
    TkstCheckBox* exponentialAverage_ = nullptr;
    TkstUpDown* hoursToAverage_ = nullptr;
    QLabel* hoursToAverageLabel_ = nullptr;
    TkstCheckBox* whiteBackground_ = nullptr;
    TkstCheckBox* localTime_ = nullptr;
    TkstCheckBox* ignoreDataGaps_ = nullptr;
    TkstCheckBox* jitterFirst_ = nullptr;
    TkstCheckBox* peerstatsFirst_ = nullptr;
    TkstCheckBox* peerstatsLAN_ = nullptr;
    QLabel* autoUpdateLabel_ = nullptr;
    TkstComboBox* autoUpdate_ = nullptr;
    QLabel* filesHint_ = nullptr;
    TkstCheckBox* saveWithDatePrefix_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* close_ = nullptr;
    std::unique_ptr<BottomBarLayout> layout_;
};
