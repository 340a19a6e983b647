#pragma once

#include <QWidget>

class QGroupBox;
class TkstCheckBox;
class TkstLabeledEdit;

// The Setup page: the four peer statistics thresholds (milliseconds; 0 plots every
// point), "Abbreviate directory name" and "Gaps as breaks". Each remembers its value.
class SetupPage : public QWidget
{
    Q_OBJECT

public:
    explicit SetupPage(QWidget* parent = nullptr);

    TkstLabeledEdit* MaxPeerOffset() const { return maxOffset_; }
    TkstLabeledEdit* MaxPeerDelay() const { return maxDelay_; }
    TkstLabeledEdit* MaxPeerDispersion() const { return maxDispersion_; }
    TkstLabeledEdit* MaxPeerJitter() const { return maxJitter_; }
    TkstCheckBox* AbbreviateDirectoryName() const { return abbreviate_; }
    TkstCheckBox* GapsAsBreaks() const { return gapsAsBreaks_; }

    // Stores the four thresholds now.
    void FlushThresholds();

private:
    QGroupBox* thresholds_ = nullptr;
    TkstLabeledEdit* maxOffset_ = nullptr;
    TkstLabeledEdit* maxDelay_ = nullptr;
    TkstLabeledEdit* maxDispersion_ = nullptr;
    TkstLabeledEdit* maxJitter_ = nullptr;
    TkstCheckBox* abbreviate_ = nullptr;
    TkstCheckBox* gapsAsBreaks_ = nullptr;
};
