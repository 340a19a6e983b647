#include "gui/SettingControls.h"

#include "gui/TkstCheckBox.h"
#include "gui/TkstComboBox.h"
#include "gui/TkstLabeledEdit.h"
#include "gui/TkstUpDown.h"

namespace {

void SetHint(QWidget& control, const SettingRow& row)
{
    if (row.Help)
        control.setToolTip(QString::fromUtf8(row.Help));
}

} // namespace

void SetUpControl(TkstCheckBox& box, const SettingRow& row)
{
    box.SetNamedAs(row.KeyText());
    box.setChecked(row.Default != 0);
    SetHint(box, row);
}

void SetUpControl(TkstUpDown& spinner, const SettingRow& row)
{
    SetUpControl(static_cast<QSpinBox&>(spinner), row);
    spinner.SetNamedAs(row.KeyText());
}

void SetUpControl(TkstLabeledEdit& edit, const SettingRow& row)
{
    edit.SetNamedAs(row.KeyText());
    edit.SetDigitsOnly(true);
    edit.setText(ThresholdText(row.Default));
    SetHint(edit, row);
}

void SetUpControl(TkstComboBox& list, const SettingRow& row)
{
    list.SetNamedAs(row.KeyText());
    list.setCurrentIndex(row.Default);
    SetHint(list, row);
}

void SetUpControl(QSpinBox& spinner, const SettingRow& row)
{
    spinner.setRange(row.Low, row.High);
    spinner.setValue(row.Default);
    SetHint(spinner, row);
}

int ThresholdOf(const TkstLabeledEdit& edit)
{
    return ThresholdMilliseconds(edit.text());
}
