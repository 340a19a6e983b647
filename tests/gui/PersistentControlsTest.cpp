/*
 * Tests that the persisting controls restore a stored value with Load and write their current
 * value back with Flush and again when destroyed. The value is kept under NamedAs, which falls
 * back to the object name, in ConfigHome's settings key. Load is expected to set the value without
 * emitting change signals and without writing anything. Ranges, items and names are set before
 * Load, because the stored value is clamped to the range or matched against the items. Tests that
 * loop over cases make a new ConfigHome each time, so values stored by one case don't reach the
 * next. LoadPersistentControls walks a whole widget tree and loads each persisting control once.
 */
#include "ConfigHome.h"
#include "gui/TPersistentControl.h"
#include "gui/TkstCheckBox.h"
#include "gui/TkstComboBox.h"
#include "gui/TkstLabeledEdit.h"
#include "gui/TkstUpDown.h"
#include "settings/RegistryStore.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

std::optional<RegistryValue> Stored(const QString& name)
{
    // Reads the raw stored value under the settings key; nullopt means nothing is stored under
    // that name.
    return RegistryStore::Read(ConfigHome::SettingsKey, name);
}

void StoreDword(const QString& name, std::uint32_t value)
{
    // Stores a value directly, as an earlier run would have left it, before any control loads.
    RegistryStore::Write(ConfigHome::SettingsKey, name, RegistryValue::Dword(value));
}

void StoreText(const QString& name, const QString& text)
{
    RegistryStore::Write(ConfigHome::SettingsKey, name, RegistryValue::String(text));
}

void LoseFocus(QWidget* w)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    // Sends a FocusOut event straight to the widget, synchronously, without moving the real focus.
    QApplication::sendEvent(w, &out);
}

class PersistentControls : public ::testing::Test
{
protected:
    // Gives each test its own settings home.
    ConfigHome home;
};

} // namespace

TEST_F(PersistentControls, CheckBoxRestoresWithoutRunningHandlersAndStoresAtExitAndFlush)
{
    struct Case
    {
        std::optional<std::uint32_t> stored;
        bool designChecked;
        bool expected;
    };
    // With nothing stored, the checked state set at design time stays. A stored 0 unchecks the
    // box. Any nonzero value, 1 or 5 here, checks it.
    const Case cases[] = { { std::nullopt, true, true }, { 0, true, false }, { 1, false, true }, { 5, false, true } };
    for (const Case& c : cases) {
        ConfigHome fresh;
        if (c.stored)
            StoreDword(QStringLiteral("ClipOffsets"), *c.stored);
        auto box = std::make_unique<TkstCheckBox>(QStringLiteral("Clip offsets"));
        box->setObjectName(QStringLiteral("CheckBoxClipOffsets"));
        box->SetNamedAs(QStringLiteral("ClipOffsets"));
        box->setChecked(c.designChecked);
        QSignalSpy clicked(box.get(), &QCheckBox::clicked);
        QSignalSpy toggled(box.get(), &QCheckBox::toggled);
        box->Load();
        EXPECT_EQ(box->isChecked(), c.expected);
        // Load changes the state without emitting clicked or toggled, so handlers tied to those
        // signals don't run.
        EXPECT_EQ(clicked.count() + toggled.count(), 0);
        EXPECT_EQ(Stored(QStringLiteral("ClipOffsets")).has_value(), c.stored.has_value()) << "load writes nothing";

        box->setChecked(!c.expected);
        // Flush writes the current state at once: 1 for checked, 0 for unchecked.
        box->Flush();
        EXPECT_EQ(Stored(QStringLiteral("ClipOffsets"))->Number, c.expected ? 0u : 1u);
        box->setChecked(c.expected);
        // Destroying the box writes its state again, so the last change before exit is kept.
        box.reset();
        EXPECT_EQ(Stored(QStringLiteral("ClipOffsets"))->Number, c.expected ? 1u : 0u);
    }
}

TEST_F(PersistentControls, NamedAsFallsBackToTheObjectNameAndANamelessControlKeepsNothing)
{
    {
        TkstCheckBox named;
        named.setObjectName(QStringLiteral("CheckBoxLocalTime"));
        // This box has neither an object name nor a NamedAs, so it doesn't load and writes nothing
        // when destroyed.
        TkstCheckBox nameless;
        named.Load();
        nameless.Load();
        EXPECT_EQ(named.NamedAs(), QStringLiteral("CheckBoxLocalTime"));
        EXPECT_TRUE(named.IsLoaded());
        EXPECT_FALSE(nameless.IsLoaded());
        named.setChecked(true);
        nameless.setChecked(true);
    }
    // The named box was destroyed at the end of the block and stored its checked state under its
    // object name.
    EXPECT_EQ(Stored(QStringLiteral("CheckBoxLocalTime"))->Number, 1u);
    EXPECT_FALSE(Stored(QString())) << "a nameless control must not claim the key's default value";
}

TEST_F(PersistentControls, UpDownBringsStoredPositionsIntoSixteenBitsAndItsRange)
{
    struct Case
    {
        std::optional<std::uint32_t> stored;
        int expected;
    };
    // The expected values fit taking the low 16 bits as a signed number and then clamping to
    // 12–168. 200 gives 168 and 5 gives 12. 0x10000 + 24 keeps 24. 0xffffffff leaves 0xffff, read
    // as -1 and raised to 12. 0x7fff0000 leaves 0, also raised to 12.
    const Case cases[] = {
        { std::nullopt, 12 },
        { 48, 48 },
        { 200, 168 },
        { 5, 12 },
        { 0x10000u + 24, 24 },
        { 0xffffffffu, 12 },
        { 0x7fff0000u, 12 },
    };
    for (const Case& c : cases) {
        ConfigHome fresh;
        if (c.stored)
            StoreDword(QStringLiteral("PlotHours"), *c.stored);
        {
            TkstUpDown spinner;
            spinner.setObjectName(QStringLiteral("UpDownPlotHours"));
            spinner.SetNamedAs(QStringLiteral("PlotHours"));
            // The range is set before Load, so the stored value is clamped to it.
            spinner.setRange(12, 168);
            spinner.setValue(12);
            QSignalSpy changed(&spinner, &QSpinBox::valueChanged);
            spinner.Load();
            EXPECT_EQ(spinner.value(), c.expected) << (c.stored ? *c.stored : 0);
            EXPECT_EQ(spinner.text(), QString::number(c.expected)) << "the edit field shows the position";
            EXPECT_EQ(changed.count(), 0);
            // One step up before destruction, so the stored value is the loaded one plus one,
            // capped at 168. For example, 168 stays 168.
            spinner.stepBy(1);
        }
        EXPECT_EQ(
            Stored(QStringLiteral("PlotHours"))->Number, static_cast<std::uint32_t>(std::min(c.expected + 1, 168)));
    }
}

TEST_F(PersistentControls, LabeledEditFollowsItsTextAndWritesOnlyOnFlushAndAtExit)
{
    StoreText(QStringLiteral("MaxPeerOffset"), QStringLiteral("250"));
    StoreText(QStringLiteral("MaxPeerDelay"), QStringLiteral("7"));
    auto offset = std::make_unique<TkstLabeledEdit>(QStringLiteral("Max peer offset (ms)"));
    offset->setObjectName(QStringLiteral("LabeledEditMaxPeerOffset"));
    offset->SetNamedAs(QStringLiteral("MaxPeerOffset"));
    offset->setText(QStringLiteral("0"));
    auto delay = std::make_unique<TkstLabeledEdit>(QStringLiteral("Max peer delay (ms)"));
    // This edit has no object name and is kept only under its NamedAs.
    delay->SetNamedAs(QStringLiteral("MaxPeerDelay"));
    QSignalSpy changed(offset.get(), &TkstLabeledEdit::textChanged);
    offset->Load();
    delay->Load();
    EXPECT_EQ(offset->text(), QStringLiteral("250"));
    EXPECT_EQ(offset->EditLabel()->text(), QStringLiteral("Max peer offset (ms)"));
    // Load sets the text without emitting textChanged.
    EXPECT_EQ(changed.count(), 0);

    offset->setText(QStringLiteral("300"));
    delay->setText(QStringLiteral("9"));
    EXPECT_EQ(changed.count(), 1);
    // Killed now: nothing new has been stored.
    EXPECT_EQ(Stored(QStringLiteral("MaxPeerOffset"))->Text, QStringLiteral("250"));
    // Flush writes only the flushed edit; the delay edit's new text is not stored until it is
    // destroyed.
    offset->Flush();
    EXPECT_EQ(Stored(QStringLiteral("MaxPeerOffset"))->Text, QStringLiteral("300"));
    EXPECT_EQ(Stored(QStringLiteral("MaxPeerDelay"))->Text, QStringLiteral("7"));
    offset->setText(QStringLiteral("301"));
    offset.reset();
    delay.reset();
    // Destruction stores each edit's latest text, including the change made after the Flush.
    EXPECT_EQ(Stored(QStringLiteral("MaxPeerOffset"))->Text, QStringLiteral("301"));
    EXPECT_EQ(Stored(QStringLiteral("MaxPeerDelay"))->Text, QStringLiteral("9"));
}

TEST_F(PersistentControls, DigitsOnlyRefusesTypedNonDigitsButTakesAStoredTextAsItIs)
{
    StoreText(QStringLiteral("MaxPeerJitter"), QStringLiteral("1.5e"));
    TkstLabeledEdit edit;
    edit.SetNamedAs(QStringLiteral("MaxPeerJitter"));
    edit.SetDigitsOnly(true);
    edit.Load();
    // SetDigitsOnly filters only typed input, so a stored non-digit text is shown unchanged.
    EXPECT_EQ(edit.text(), QStringLiteral("1.5e")) << "a stored text is shown as it is";

    QLineEdit* line = edit.Edit();
    line->setFocus();
    // end(false) moves the cursor to the end without selecting, so the typed keys are appended.
    line->end(false);
    QTest::keyClicks(line, QStringLiteral("x7-"));
    // Of "x7-" only the 7 gets in.
    EXPECT_EQ(edit.text(), QStringLiteral("1.5e7"));
    QTest::keyClick(line, Qt::Key_Backspace);
    QTest::keyClick(line, Qt::Key_Backspace);
    // Two backspaces remove the 7 and the e.
    EXPECT_EQ(edit.text(), QStringLiteral("1.5"));
    line->selectAll();
    QTest::keyClicks(line, QStringLiteral("a4b2"));
    // Typing over the selection keeps only the digits 4 and 2.
    EXPECT_EQ(edit.text(), QStringLiteral("42"));

    edit.SetDigitsOnly(false);
    QTest::keyClicks(line, QStringLiteral("x"));
    // With digits-only off, non-digits are accepted again.
    EXPECT_EQ(edit.text(), QStringLiteral("42x"));
}

TEST_F(PersistentControls, ComboBoxRestoresItsSelectionAndKeepsTheLastChoice)
{
    const QStringList items = { QStringLiteral(" (none)"), QStringLiteral("1 minute"), QStringLiteral("5 minutes"),
        QStringLiteral("15 minutes"), QStringLiteral("30 minutes"), QStringLiteral("60 minutes") };
    struct Case
    {
        std::optional<std::uint32_t> stored;
        int expected;
    };
    // Nothing stored keeps index 0, the first item selected by addItems. A stored 3 selects item
    // 3. The six items have indices 0 to 5, so a stored 6 or larger leaves no selection (-1).
    const Case cases[] = { { std::nullopt, 0 }, { 3, 3 }, { 6, -1 }, { 0xffffffffu, -1 }, { 0x80000000u, -1 } };
    for (const Case& c : cases) {
        ConfigHome fresh;
        if (c.stored)
            StoreDword(QStringLiteral("AutoUpdate"), *c.stored);
        auto combo = std::make_unique<TkstComboBox>();
        combo->setObjectName(QStringLiteral("ComboBoxAutoUpdate"));
        combo->SetNamedAs(QStringLiteral("AutoUpdate"));
        combo->addItems(items);
        QSignalSpy changed(combo.get(), &QComboBox::currentIndexChanged);
        combo->Load();
        EXPECT_EQ(combo->currentIndex(), c.expected);
        // Load selects the item without emitting currentIndexChanged.
        EXPECT_EQ(changed.count(), 0);

        // Closed with the focus still in the list: the choice is not lost.
        combo->setCurrentIndex(5);
        // Destruction stores the index in force when the combo box is destroyed.
        combo.reset();
        EXPECT_EQ(Stored(QStringLiteral("AutoUpdate"))->Number, 5u);
    }
}

TEST_F(PersistentControls, ComboBoxKeepsTheSelectionInForceAtExit)
{
    {
        TkstComboBox combo;
        combo.SetNamedAs(QStringLiteral("AutoUpdate"));
        combo.addItems({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") });
        combo.Load();
        combo.setCurrentIndex(2);
        LoseFocus(&combo);
        combo.setCurrentIndex(1);
    }
    // The stored index is the selection at exit, 1, not the 2 in force at the last focus-out.
    EXPECT_EQ(Stored(QStringLiteral("AutoUpdate"))->Number, 1u);
}

TEST_F(PersistentControls, LoadPersistentControlsLoadsEveryPersistingDescendantOnce)
{
    StoreDword(QStringLiteral("JitterFirst"), 1);
    StoreDword(QStringLiteral("HoursToAverage"), 9);
    StoreText(QStringLiteral("LabeledEditMaxPeerDelay"), QStringLiteral("40"));
    StoreDword(QStringLiteral("ComboBoxAutoUpdate"), 1);
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* inner = new QWidget(&window);
        layout->addWidget(inner);
        // The box and the edit sit one level deeper, under inner, so the load has to reach
        // grandchildren too. The box has only a NamedAs and the edit only an object name.
        auto* box = new TkstCheckBox(QStringLiteral("Jitter first"), inner);
        box->SetNamedAs(QStringLiteral("JitterFirst"));
        auto* spinner = new TkstUpDown(&window);
        spinner->setObjectName(QStringLiteral("UpDownHoursToAverage"));
        spinner->SetNamedAs(QStringLiteral("HoursToAverage"));
        spinner->setRange(1, 12);
        auto* edit = new TkstLabeledEdit(QStringLiteral("Max peer delay (ms)"), inner);
        edit->setObjectName(QStringLiteral("LabeledEditMaxPeerDelay"));
        auto* combo = new TkstComboBox(&window);
        combo->setObjectName(QStringLiteral("ComboBoxAutoUpdate"));
        combo->addItems({ QStringLiteral("x"), QStringLiteral("y") });

        LoadPersistentControls(&window);
        EXPECT_TRUE(box->isChecked());
        EXPECT_EQ(spinner->value(), 9);
        EXPECT_EQ(edit->text(), QStringLiteral("40"));
        // Without SetNamedAs, NamedAs falls back to the object name, which is the name the text
        // was stored under.
        EXPECT_EQ(edit->NamedAs(), QStringLiteral("LabeledEditMaxPeerDelay"));
        EXPECT_EQ(combo->currentIndex(), 1);

        // A second load must not re-read: the user's change stands.
        box->setChecked(false);
        // Controls loaded once are skipped, so the unchecked box stays unchecked.
        LoadPersistentControls(&window);
        EXPECT_FALSE(box->isChecked());
        spinner->setValue(3);
    }
    // Destroyed with their window, each wrote its value.
    EXPECT_EQ(Stored(QStringLiteral("JitterFirst"))->Number, 0u);
    // 3 is inside the spinner's range of 1 to 12, so it is stored unchanged.
    EXPECT_EQ(Stored(QStringLiteral("HoursToAverage"))->Number, 3u);
}
