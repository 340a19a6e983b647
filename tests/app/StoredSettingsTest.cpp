// The settings as the run without a window reads them from the store, and as the window's
// controls show them: both from the one table, with every stored name and form a user's
// store already holds read as before.
#include "ConfigHome.h"
#include "WindowTestSupport.h"
#include "app/ChartAreaSize.h"
#include "app/LongOptions.h"
#include "app/StoredSettings.h"
#include "gui/AutoUpdateChoice.h"
#include "gui/BottomBar.h"
#include "gui/TPersistentControl.h"
#include "gui/TkstUpDown.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

std::map<SettingId, int> Values(const DocumentSettings& settings)
{
    std::map<SettingId, int> values;
    ForEachSettingField(settings, [&](SettingId id, const auto& field) {
        EXPECT_FALSE(values.contains(id)) << Setting(id).Key;
        values[id] = static_cast<int>(field);
    });
    return values;
}

// The document's fields start as the table's defaults, and the stability chart's choices
// are the statistics' own defaults, stored as the check boxes have always been named.
TEST(DocumentSettingsTable, FieldsStartAtTheirRowsDefaults)
{
    const DocumentSettings settings;
    const std::map<SettingId, int> values = Values(settings);
    for (const auto& [id, value] : values)
        EXPECT_EQ(value, Setting(id).Default) << static_cast<int>(id);
    EXPECT_EQ(settings.StabilityShown, DefaultStabilityShown);
    for (const StabilityStatistic statistic : AllStabilityStatistics) {
        const std::string_view name = StabilityStatisticName(statistic);
        QString key = QStringLiteral("StabilityShow") + QString::fromLatin1(name.data(), qsizetype(name.size()));
        EXPECT_EQ(Setting(StabilityShownSetting(statistic)).KeyText(), key.remove(u' '));
    }
    // Every row that is not the window's own placement or habit is the document's.
    for (const SettingRow& row : AllSettings())
        if (!values.contains(row.Id)) {
            EXPECT_EQ(row.Scope, SettingScope::Program) << row.Key;
        }
}

TEST(DocumentSettingsTable, SettingAValueKeepsItInItsRange)
{
    DocumentSettings settings;
    const struct
    {
        SettingId Id;
        int Given;
        int Expected;
    } cases[] = {
        { SettingId::PlotHours, 48, 48 }, { SettingId::PlotHours, 500, 168 }, { SettingId::HoursToAverage, 0, 1 },
        { SettingId::LocalTime, 7, 1 }, { SettingId::ClipOffsets, 0, 0 }, { SettingId::MaxPeerDelay, 50, 50 },
        { SettingId::MaxPeerDelay, -3, 0 }, { SettingId::PeerJitterScale, 101, 100 },
        { SettingId::FormLeft, 10, Setting(SettingId::FormLeft).Default }, // not the document's
    };
    for (const auto& c : cases) {
        SetDocumentSetting(settings, c.Id, c.Given);
        EXPECT_EQ(DocumentSettingValue(settings, c.Id), c.Expected) << static_cast<int>(c.Id) << " " << c.Given;
    }
    EXPECT_EQ(settings.PeerThresholds[1], 0);
    EXPECT_TRUE(settings.LocalTime);
    EXPECT_EQ(settings.PeerScaleSteps[3], 100);
}

// A store as the window of an earlier version left it, with every name it wrote, in the
// forms it wrote them and in the forms a hand-edited store may hold.
const QByteArray EarlierStore = "\"PlotHours\"=dword:00000030\n"
                                "\"HoursToAverage\"=dword:00000003\n"
                                "\"ExponentialAverage\"=dword:00000001\n"
                                "\"IgnoreDataGaps\"=dword:00000001\n"
                                "\"GapsAsBreaks\"=dword:00000001\n"
                                "\"ClipOffsets\"=dword:00000000\n"
                                "\"PeerstatsLAN\"=dword:00000001\n"
                                "\"MaxPeerOffset\"=\"50\"\n"
                                "\"MaxPeerDelay\"=\" 120 \"\n"
                                "\"MaxPeerDispersion\"=\"5.5\"\n"
                                "\"MaxPeerJitter\"=hex(2):37,00,00,00\n"
                                "\"AbbreviateDirectoryName\"=dword:00000000\n"
                                "\"LocalTime\"=dword:00000001\n"
                                "\"WhitePlotBackground\"=dword:00000001\n"
                                "\"SaveWithDatePrefix\"=dword:00000002\n"
                                "\"StabilityPeers\"=dword:00000001\n"
                                "\"StabilityShowADEV\"=dword:00000000\n"
                                "\"StabilityShowHDEV\"=dword:00000001\n"
                                "\"StabilityShowTIErms\"=dword:00000001\n"
                                "\"StabilityConfidence95\"=dword:00000001\n"
                                "\"JitterFirst\"=dword:00000001\n"
                                "\"PeerstatsFirst\"=dword:00000000\n"
                                "\"AutoUpdate\"=dword:00000002\n"
                                "\"FormState\"=dword:00000000\n"
                                "\"FormClientWidth\"=dword:00000400\n"
                                "\"FormClientHeight\"=dword:000002bc\n";

// What that store gives, beyond the defaults.
const std::map<SettingId, int> EarlierValues {
    { SettingId::PlotHours, 48 },
    { SettingId::HoursToAverage, 3 },
    { SettingId::ExponentialAverage, 1 },
    { SettingId::IgnoreDataGaps, 1 },
    { SettingId::GapsAsBreaks, 1 },
    { SettingId::ClipOffsets, 0 },
    { SettingId::PeerstatsLAN, 1 },
    { SettingId::MaxPeerOffset, 50 },
    { SettingId::MaxPeerDelay, 120 },
    { SettingId::MaxPeerDispersion, 0 },
    { SettingId::MaxPeerJitter, 7 },
    { SettingId::AbbreviateDirectoryName, 0 },
    { SettingId::LocalTime, 1 },
    { SettingId::WhitePlotBackground, 1 },
    { SettingId::SaveWithDatePrefix, 1 },
    { SettingId::StabilityPeers, 1 },
    { SettingId::StabilityShowADEV, 0 },
    { SettingId::StabilityShowHDEV, 1 },
    { SettingId::StabilityShowTIErms, 1 },
    { SettingId::StabilityConfidence95, 1 },
};

class StoredSettingsTest : public ::testing::Test
{
protected:
    ConfigHome home;
};

TEST_F(StoredSettingsTest, AnEarlierStoreGivesTheSameValues)
{
    home.WriteKey(EarlierStore);
    const StoredSettings stored = ReadStoredSettings();
    for (const auto& [id, value] : Values(stored.Document)) {
        const auto earlier = EarlierValues.find(id);
        EXPECT_EQ(value, earlier == EarlierValues.end() ? Setting(id).Default : earlier->second) << Setting(id).Key;
    }
    EXPECT_EQ(stored.Document.PeerThresholds, (std::array<int, 4> { 50, 120, 0, 7 }));
    EXPECT_EQ(stored.ClientSize, StoredClientSize(1024, 700));
    EXPECT_EQ(home.ReadStore().right(EarlierStore.size()), EarlierStore) << "reading writes nothing";
}

TEST_F(StoredSettingsTest, TheCommandLineReplacesStoredValuesForOneRun)
{
    home.WriteKey(EarlierStore);
    const LongOptions options = ParseLongOptions(
        { QStringLiteral("--report"), QStringLiteral("w"), QStringLiteral("--hours=96"), QStringLiteral("--utc") });
    ASSERT_EQ(options.Action, LongOptions::Outcome::Headless) << options.Error.toStdString();
    const DocumentSettings overridden = ReadStoredSettings(options.Overrides).Document;
    EXPECT_EQ(overridden.PlotHours, 96);
    EXPECT_FALSE(overridden.LocalTime);
    EXPECT_TRUE(overridden.ExponentialAverage) << "the stored value where none is given";
    EXPECT_EQ(ReadStoredSettings().Document.PlotHours, 48);
}

// The window's controls take their stored names, defaults and ranges from the table: a
// window on the earlier store shows what the run without a window reads from it, and
// every value it keeps is a row of the table.
TEST_F(StoredSettingsTest, TheWindowShowsWhatTheStoreGives)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    for (const bool stored : { false, true }) {
        SCOPED_TRACE(stored ? "earlier store" : "no store");
        if (stored)
            home.WriteKey(EarlierStore);
        auto form = StartTestForm({ empty.path() });
        const std::map<SettingId, int> shown = Values(form->Settings());
        for (const auto& [id, value] : Values(ReadStoredSettings().Document))
            EXPECT_EQ(shown.at(id), value) << Setting(id).Key;
        EXPECT_EQ(form->Bar()->PlotHours()->minimum(), Setting(SettingId::PlotHours).Low);
        EXPECT_EQ(form->Bar()->PlotHours()->maximum(), Setting(SettingId::PlotHours).High);
        EXPECT_EQ(Setting(SettingId::AutoUpdate).High + 1, int(std::size(AutoUpdateChoices)));
        int persistent = 0;
        for (const QWidget* child : form->findChildren<QWidget*>())
            if (const auto* control = dynamic_cast<const TPersistentControl*>(child)) {
                ++persistent;
                EXPECT_NE(SettingWithKey(control->NamedAs().toStdString()), nullptr)
                    << control->NamedAs().toStdString();
            }
        EXPECT_GT(persistent, 20);
        form.reset();
    }
}

} // namespace
