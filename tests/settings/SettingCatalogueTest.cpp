#include "ConfigHome.h"
#include "settings/RegistryStore.h"
#include "settings/SettingCatalogue.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// What the table promises every reader of it: one row per stored name and per option,
// defaults inside their ranges, and what a flag, a threshold or an option needs.
TEST(SettingCatalogue, RowsAreConsistent)
{
    QSet<QString> keys;
    QSet<QString> options;
    for (const SettingRow& row : AllSettings()) {
        SCOPED_TRACE(static_cast<int>(row.Id));
        EXPECT_EQ(&Setting(row.Id), &row);
        EXPECT_LE(row.Low, row.High);
        EXPECT_EQ(row.Clamped(row.Default), row.Default) << "the default lies in the range";
        if (row.Key) {
            EXPECT_FALSE(keys.contains(row.KeyText())) << row.Key;
            keys.insert(row.KeyText());
            EXPECT_EQ(SettingWithKey(row.Key), &row);
        }
        if (row.Type == SettingType::Flag) {
            EXPECT_EQ(row.Low, 0);
            EXPECT_EQ(row.High, 1);
        }
        if (row.Type == SettingType::Milliseconds) {
            EXPECT_EQ(row.Default, 0) << "a threshold starts as none";
        }
        for (const char* option : { row.Option, row.OffOption }) {
            if (!option)
                continue;
            EXPECT_FALSE(options.contains(QLatin1String(option))) << option;
            options.insert(QLatin1String(option));
            EXPECT_TRUE(QLatin1String(option).startsWith(QLatin1String("--"))) << option;
        }
        if (row.Option) {
            EXPECT_NE(row.OptionHelp, nullptr);
            // A number's option names its value; a flag's takes none and may have an off
            // option; the option of anything else would need its own reading.
            EXPECT_TRUE(row.Type == SettingType::Flag || row.Type == SettingType::Position) << row.Option;
            EXPECT_EQ(row.Type != SettingType::Flag, row.OptionValue != nullptr) << row.Option;
            EXPECT_EQ(row.Type != SettingType::Flag, row.OptionNeeds != nullptr) << row.Option;
        }
        EXPECT_TRUE(!row.OffOption || row.Option);
    }
    EXPECT_EQ(SettingWithKey("NoSuchSetting"), nullptr);
    EXPECT_EQ(SettingWithKey("plothours"), nullptr) << "names are matched as written";
}

// A server view's settings are what one server's charts are drawn with; the window's
// placement and its own habits are the program's.
TEST(SettingCatalogue, ScopesTellAServerViewFromTheProgram)
{
    for (const SettingId id : { SettingId::PlotHours, SettingId::HoursToAverage, SettingId::ClipOffsets,
             SettingId::IgnoreDataGaps, SettingId::PeerstatsLAN, SettingId::MaxPeerOffset, SettingId::MaxPeerJitter })
        EXPECT_EQ(Setting(id).Scope, SettingScope::ServerView) << Setting(id).Key;
    for (const SettingId id : { SettingId::AutoUpdate, SettingId::FormState, SettingId::FormClientHeight,
             SettingId::JitterFirst, SettingId::PeerstatsFirst, SettingId::WhitePlotBackground })
        EXPECT_EQ(Setting(id).Scope, SettingScope::Program) << Setting(id).Key;
}

class StoredSetting : public ::testing::Test
{
protected:
    ConfigHome home;
};

// Each type read from each form a store can hold for it, as the control of the type
// would take it, the store left as it was.
TEST_F(StoredSetting, ReadsEachTypeAsItsControlWould)
{
    struct Case
    {
        const char* line; // the stored value, under the row's key
        SettingId id;
        int expected;
    };
    const Case cases[] = {
        { "dword:00000005", SettingId::LocalTime, 1 },
        { "dword:00000000", SettingId::ClipOffsets, 0 },
        { "\"1\"", SettingId::LocalTime, 0 }, // a text is no flag: the default
        { "dword:00000030", SettingId::PlotHours, 48 },
        { "dword:00010018", SettingId::PlotHours, 24 }, // the low 16 bits
        { "dword:0000ffff", SettingId::PlotHours, 12 }, // -1, into the range
        { "dword:00000063", SettingId::HoursToAverage, 12 },
        { "\"48\"", SettingId::PlotHours, 12 },
        { "\"50\"", SettingId::MaxPeerDelay, 50 },
        { "\" 120 \"", SettingId::MaxPeerDelay, 120 },
        { "\"5.5\"", SettingId::MaxPeerDelay, 0 },
        { "\"\"", SettingId::MaxPeerDelay, 0 },
        { "\"-7\"", SettingId::MaxPeerDelay, 0 },
        { "\"2147483648\"", SettingId::MaxPeerDelay, 0 },
        { "hex(2):37,00,00,00", SettingId::MaxPeerJitter, 7 }, // an expand string, taken verbatim
        { "dword:00000032", SettingId::MaxPeerOffset, 0 }, // a number is no threshold text
        { "dword:00000009", SettingId::AutoUpdate, 9 }, // the list leaves it unselected
        { "dword:fffffffb", SettingId::FormLeft, -5 },
    };
    for (const Case& c : cases) {
        const SettingRow& row = Setting(c.id);
        SCOPED_TRACE(std::string(row.Key) + "=" + c.line);
        const QByteArray store = QByteArray("\"") + row.Key + "\"=" + c.line + "\n";
        home.WriteKey(store);
        const QByteArray before = home.ReadStore();
        EXPECT_EQ(ReadStoredSetting(row), c.expected);
        EXPECT_EQ(home.ReadStore(), before);
    }
}

TEST_F(StoredSetting, WithoutAStoredValueTheDefault)
{
    home.WriteKey("\"Other\"=dword:00000001\n");
    for (const SettingRow& row : AllSettings())
        EXPECT_EQ(ReadStoredSetting(row), row.Default) << (row.Key ? row.Key : "(not stored)");
    EXPECT_EQ(home.SideFiles(), QStringList());
}

// A threshold's edit field holds 32,767 characters: a longer stored text is read as
// the field shows it.
TEST_F(StoredSetting, AThresholdTextIsCutAsItsFieldCutsIt)
{
    const QByteArray digitsAfterBlanks = QByteArray(32765, ' ') + "50";
    const QByteArray digitsPastTheField = QByteArray(32766, ' ') + "50";
    home.WriteKey("\"MaxPeerOffset\"=\"" + digitsAfterBlanks + "\"\n\"MaxPeerDelay\"=\"" + digitsPastTheField + "\"\n");
    EXPECT_EQ(ReadStoredSetting(Setting(SettingId::MaxPeerOffset)), 50);
    EXPECT_EQ(ReadStoredSetting(Setting(SettingId::MaxPeerDelay)), 5);
}

} // namespace
