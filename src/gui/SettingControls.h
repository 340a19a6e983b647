#pragma once

#include "settings/SettingCatalogue.h"

class QSpinBox;
class TkstCheckBox;
class TkstComboBox;
class TkstLabeledEdit;
class TkstUpDown;

// A control made ready from its row of the settings table, before it is loaded: the
// stored name (NamedAs), the range, the default shown until a stored value replaces it,
// and the hint, where the row has one. The caption and the place are the page's.
void SetUpControl(TkstCheckBox& box, const SettingRow& row);
void SetUpControl(TkstUpDown& spinner, const SettingRow& row);
// A threshold's field: digits only, showing the default's digits.
void SetUpControl(TkstLabeledEdit& edit, const SettingRow& row);
// Add the list's entries first: the default selects one of them.
void SetUpControl(TkstComboBox& list, const SettingRow& row);
// A spinner that keeps nothing (a chart corner's scale): its range, default and hint.
void SetUpControl(QSpinBox& spinner, const SettingRow& row);

// What a threshold's field shows, as the settings hold it: its whole milliseconds.
int ThresholdOf(const TkstLabeledEdit& edit);
