// The main window, driven as a user would drive it: started on a command line, pages
// switched, keys pressed, spinners clicked, files dropped, settings kept between runs.
#include "WindowTestSupport.h"
#include "app/TFormTallimer.h"
#include "gui/TSummaryGrid.h"

#include "gui/TFormSelectPeers.h"
#include "gui/TPeerStatsGrid.h"

#include "gui/TChartView.h"

#include "gui/TkstCheckBox.h"
#include "gui/TkstComboBox.h"
#include "gui/TkstLabeledEdit.h"
#include "gui/TkstUpDown.h"
#include "settings/TRegistryBoolean.h"
#include "settings/TRegistryString.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <sys/resource.h>
#include <utility>

namespace {

class FormTallimerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(config_.isValid());
        ASSERT_TRUE(data_.isValid());
        qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
        UseZone("UTC");
        QLocale::setDefault(QLocale::c());
        oldCurrent_ = QDir::currentPath();
    }

    void TearDown() override
    {
        QDir::setCurrent(oldCurrent_);
        UseZone("UTC");
    }

    QString Write(const QString& name, const QByteArray& content) { return WriteTestFile(data_.path(), name, content); }

    void WriteDay()
    {
        Write(QStringLiteral("loopstats.20230225"), LoopText(60000));
        Write(QStringLiteral("peerstats.20230225"), PeerText(60000));
    }

    // Shows a window on the command line and waits for its start-up load.
    std::unique_ptr<TestForm> Start(const QStringList& arguments, const QStringList& dialogAnswer = {})
    {
        return StartTestForm(arguments, dialogAnswer);
    }

    QTemporaryDir config_;
    QTemporaryDir data_;
    QString oldCurrent_;
};

// --- Start-up ---------------------------------------------------------------------

TEST_F(FormTallimerTest, NoArgumentReadsTheCurrentDirectory)
{
    WriteDay();
    QDir::setCurrent(data_.path());
    auto form = Start({});
    EXPECT_EQ(form->DialogCount, 0);
    EXPECT_EQ(form->Statistics().LoopFilesRead.size(), 1);
    EXPECT_EQ(form->Statistics().PeerFilesRead.size(), 1);
    EXPECT_TRUE(form->windowTitle().startsWith("Tallimer V1.0.0.0 - ")) << qPrintable(form->windowTitle());
    EXPECT_TRUE(form->windowTitle().endsWith("up to: 2023-Feb-25 12:00 UTC")) << qPrintable(form->windowTitle());
    EXPECT_TRUE(form->ReadingPanel()->isHidden());
    // "Offset vs. date" is on view: its controls and "Clip offsets" with it.
    EXPECT_FALSE(form->Loop()->ClipOffsets()->isHidden());
    EXPECT_FALSE(form->Bar()->PlotHours()->isHidden());
    EXPECT_TRUE(form->Bar()->ExponentialAverage()->isHidden());
    EXPECT_TRUE(form->Messages.isEmpty()) << qPrintable(form->Messages.join('|'));
}

TEST_F(FormTallimerTest, EmptyDirectoryOffersTheOpenFileDialog)
{
    QDir::setCurrent(data_.path());
    auto cancelled = Start({});
    EXPECT_EQ(cancelled->DialogCount, 1);
    EXPECT_EQ(cancelled->windowTitle(), "Tallimer");
    EXPECT_EQ(cancelled->Statistics().Loop.DataSetCount, 0);
    cancelled.reset();

    // Peer statistics alone do not spare the question.
    Write(QStringLiteral("peerstats.20230225"), PeerText(60000));
    auto peersOnly = Start({});
    EXPECT_EQ(peersOnly->DialogCount, 1);
    peersOnly.reset();

    // Files chosen in the dialog are read, the peer files among them as well.
    WriteDay();
    auto chosen = Start({ data_.filePath("nothing-here") },
        { data_.filePath("loopstats.20230225"), data_.filePath("peerstats.20230225") });
    EXPECT_EQ(chosen->DialogCount, 1);
    EXPECT_EQ(chosen->Statistics().Loop.DataSetCount, 1);
    EXPECT_EQ(chosen->Statistics().PeerFilesRead.size(), 1);
    EXPECT_TRUE(chosen->windowTitle().startsWith("Tallimer V")) << qPrintable(chosen->windowTitle());
}

TEST_F(FormTallimerTest, OneFileGivesTheSingleFileCaption)
{
    const QString loop = Write(QStringLiteral("loopstats.20230225"), LoopText(60000));
    auto form = Start({ loop });
    EXPECT_EQ(form->DialogCount, 0);
    EXPECT_EQ(form->windowTitle(), "Tallimer:  " + loop + "  up to: 2023-Feb-25 12:00 UTC");
}

TEST_F(FormTallimerTest, DashOptionSetsPeerDaysInALongerCommandLine)
{
    WriteDay();
    auto listed = Start({ "-3", data_.path() });
    EXPECT_EQ(listed->PeerDays(), 3);
    EXPECT_EQ(listed->DialogCount, 0);
    EXPECT_EQ(listed->Statistics().LoopFilesRead.size(), 1);
    listed.reset();

    // Alone, "-3" is a path that names nothing.
    QDir::setCurrent(data_.path());
    auto alone = Start({ "-3" });
    EXPECT_EQ(alone->PeerDays(), 0);
    EXPECT_EQ(alone->DialogCount, 1);
}

struct FirstPageCase
{
    const char* Name;
    bool PeerstatsFirst;
    bool JitterFirst;
    bool WithPeers;
    const char* OuterPage;
    const char* InnerPage;
    bool LanVisible;
};

void PrintTo(const FirstPageCase& c, std::ostream* os)
{
    *os << c.Name;
}

class FirstPageTest : public FormTallimerTest, public ::testing::WithParamInterface<FirstPageCase>
{ };

TEST_P(FirstPageTest, FollowsTheTwoCheckBoxes)
{
    const FirstPageCase& c = GetParam();
    StoreBoolean("PeerstatsFirst", c.PeerstatsFirst);
    StoreBoolean("JitterFirst", c.JitterFirst);
    Write(QStringLiteral("loopstats.20230225"), LoopText(60000));
    if (c.WithPeers)
        Write(QStringLiteral("peerstats.20230225"), PeerText(60000));
    auto form = Start({ data_.path() });
    EXPECT_EQ(form->GraphPages()->currentWidget()->objectName(), c.OuterPage);
    const QTabWidget* inner = form->GraphPages()->currentWidget() == form->Peer()
        ? form->Peer()->Pages()
        : form->Loop()->Pages();
    EXPECT_EQ(inner->currentWidget()->objectName(), c.InnerPage);
    EXPECT_EQ(!form->Bar()->PeerstatsLAN()->isHidden(), c.LanVisible);
}

INSTANTIATE_TEST_SUITE_P(Choices, FirstPageTest,
    ::testing::Values(
        FirstPageCase { "Default", false, false, true, "TabSheetLoopstatsSummary", "TabSheetOffset", false },
        FirstPageCase { "JitterFirst", false, true, true, "TabSheetLoopstatsSummary", "TabSheetJitter", false },
        FirstPageCase {
            "PeerstatsBeforeJitter", true, true, true, "TabSheetPeerstatsSummary", "TabSheetPeerTable", true },
        // No peer to show: the loop pages after all.
        FirstPageCase {
            "PeerstatsFirstWithoutPeers", true, false, false, "TabSheetLoopstatsSummary", "TabSheetOffset", false }),
    [](const ::testing::TestParamInfo<FirstPageCase>& info) { return std::string(info.param.Name); });

// --- Pages and the bottom bar -------------------------------------------------------

struct VisibilityCase
{
    const char* OuterPage;
    const char* LoopPage;
    bool Offset;
    bool Jitter;
    bool Clip;
    bool IgnoreGaps;
    bool Lan;
};

TEST_F(FormTallimerTest, SwitchingPagesShowsTheControlsOfThePageOnView)
{
    WriteDay();
    auto form = Start({ data_.path() });
    const VisibilityCase cases[] = {
        { "TabSheetLoopstatsSummary", "TabSheetOffset", true, false, true, true, false },
        { "TabSheetLoopstatsSummary", "TabSheetOffsetVsTOD", false, false, true, true, false },
        { "TabSheetLoopstatsSummary", "TabSheetJitter", false, true, false, true, false },
        { "TabSheetLoopstatsSummary", "TabSheetAbsFrequency", false, false, false, true, false },
        { "TabSheetPeerstatsSummary", "TabSheetAbsFrequency", false, false, false, false, true },
        { "TabSheetPeerstatsSummary", "TabSheetOffset", false, false, false, false, true },
        // Back to the loop pages while "Offset vs. date" is current there.
        { "TabSheetLoopstatsSummary", "TabSheetOffset", true, false, true, true, false },
        { "TabSheetPeerstatsSummary", "TabSheetJitter", false, false, false, false, true },
        { "TabSheetLoopstatsSummary", "TabSheetJitter", false, true, false, true, false },
        { "TabSheetSetup", "TabSheetOffset", false, false, false, false, false },
    };
    for (const VisibilityCase& c : cases) {
        SCOPED_TRACE(std::string(c.OuterPage) + " / " + c.LoopPage);
        auto* loopPage = form->findChild<QWidget*>(c.LoopPage);
        auto* outerPage = form->findChild<QWidget*>(c.OuterPage);
        ASSERT_TRUE(loopPage && outerPage);
        // Changing the inner page while it is out of view shows nothing of it.
        if (outerPage == form->Loop()) {
            form->GraphPages()->setCurrentWidget(outerPage);
            form->Loop()->Pages()->setCurrentWidget(loopPage);
        } else {
            form->Loop()->Pages()->setCurrentWidget(loopPage);
            form->GraphPages()->setCurrentWidget(outerPage);
        }
        EXPECT_EQ(!form->Bar()->PlotHours()->isHidden(), c.Offset);
        EXPECT_EQ(!form->Bar()->PlotHoursLabel()->isHidden(), c.Offset);
        EXPECT_EQ(!form->Bar()->SuggestHistogram()->isHidden(), c.Offset);
        EXPECT_EQ(!form->Bar()->ExponentialAverage()->isHidden(), c.Jitter);
        EXPECT_EQ(!form->Bar()->HoursToAverage()->isHidden(), c.Jitter);
        EXPECT_EQ(!form->Bar()->HoursToAverageLabel()->isHidden(), c.Jitter);
        EXPECT_EQ(!form->Loop()->ClipOffsets()->isHidden(), c.Clip);
        EXPECT_EQ(!form->Bar()->IgnoreDataGaps()->isHidden(), c.IgnoreGaps);
        EXPECT_EQ(!form->Bar()->PeerstatsLAN()->isHidden(), c.Lan);
        for (QWidget* always :
            std::initializer_list<QWidget*> { form->Bar()->FilesHint(), form->Bar()->WhitePlotBackground(),
                form->Bar()->LocalTime(), form->Bar()->JitterFirst(), form->Bar()->PeerstatsFirst(), form->Bar()->AutoUpdateLabel(),
                form->Bar()->AutoUpdate(), form->Bar()->SaveWithDatePrefix(), form->Bar()->SaveButton(), form->Bar()->CloseButton() })
            EXPECT_FALSE(always->isHidden()) << qPrintable(always->objectName());
    }
}

TEST_F(FormTallimerTest, ReloadTriggersAndTheirCount)
{
    WriteDay();
    auto form = Start({ data_.path() });
    QSignalSpy reloads(form.get(), &TFormTallimer::Reloaded);

    // F5 on release, from any control, whatever modifiers are held.
    QWidget* targets[] = { form->Bar()->AutoUpdate(), form->Bar()->PlotHours(), form->ChartView(ChartId::Offsets), form.get() };
    const Qt::KeyboardModifiers modifiers[]
        = { Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier };
    for (int i = 0; i < 4; ++i) {
        QTest::keyPress(targets[i], Qt::Key_F5, modifiers[i]);
        EXPECT_EQ(reloads.count(), i) << "no reload on key press";
        QTest::keyRelease(targets[i], Qt::Key_F5, modifiers[i]);
        EXPECT_EQ(reloads.count(), i + 1);
    }
    QTest::keyRelease(form->Bar()->AutoUpdate(), Qt::Key_F4);
    EXPECT_EQ(reloads.count(), 4);

    // The three boxes of the local-time handler rebuild the charts from what was read:
    // no reading.
    QSignalSpy rebuilds(form.get(), &TFormTallimer::LoopChartsRebuilt);
    form->Bar()->LocalTime()->click();
    form->Bar()->IgnoreDataGaps()->click();
    form->Loop()->ClipOffsets()->click();
    EXPECT_EQ(rebuilds.count(), 3);
    EXPECT_EQ(reloads.count(), 4);

    // Leaving Setup reloads, changed threshold or not.
    form->GraphPages()->setCurrentWidget(form->Setup());
    EXPECT_EQ(reloads.count(), 4);
    form->GraphPages()->setCurrentWidget(form->Peer());
    EXPECT_EQ(reloads.count(), 5);

    // A click in the peer table sorts it anew through a reload.
    form->Peer()->Pages()->setCurrentWidget(form->Peer()->TablePage());
    QTest::mouseClick(form->Peer()->Table()->viewport(), Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_EQ(reloads.count(), 6);
    EXPECT_TRUE(form->Messages.isEmpty()) << qPrintable(form->Messages.join('|'));
}

TEST_F(FormTallimerTest, ReloadsWaitWhileAMessageIsOpen)
{
    // Too few records for the charts: every rebuild has its message.
    QByteArray shortText;
    for (int second = 0; second < 10 * 64; second += 64)
        shortText += "60000 " + QByteArray::number(second) + ".000 0.000012 -12.345 0.000050 0.001 6\n";
    const QString loop = Write(QStringLiteral("loopstats.20230225"), shortText);
    auto form = Start({ loop });
    ASSERT_EQ(form->Messages.size(), 1);
    EXPECT_EQ(form->Messages.front(), "Too few data points (10), at least 16 are required.");

    QSignalSpy reloads(form.get(), &TFormTallimer::Reloaded);
    int reloadsWhileOpen = -1;
    form->WhileMessageOpen = [&] {
        // Two auto-update ticks while the message is open.
        form->ReloadAll();
        form->ReloadAll();
        reloadsWhileOpen = reloads.count();
    };
    form->ReloadAll();
    EXPECT_EQ(reloadsWhileOpen, 0);
    // The held-back ticks make one reload once the message is closed, not a pile of them.
    EXPECT_EQ(reloads.count(), 2);
    EXPECT_EQ(form->Messages.size(), 3);
}

TEST_F(FormTallimerTest, SaveWritesEveryImageAndSaysWhere)
{
    WriteDay();
    auto form = Start({ data_.path() });
    const int graphPage = form->GraphPages()->currentIndex();
    form->Bar()->SaveButton()->click();
    ASSERT_EQ(form->Messages.size(), 1);
    EXPECT_TRUE(form->Messages.front().startsWith("Image files saved to:")) << qPrintable(form->Messages.front());
    for (const char* suffix : { "_offset.png", "_jitter.png", "_peerstats.png", "_peer_jitter.png" })
        EXPECT_TRUE(QFile::exists(data_.filePath(suffix))) << suffix;
    EXPECT_EQ(form->GraphPages()->currentIndex(), graphPage);
}

TEST_F(FormTallimerTest, BurstOfSpinnerClicksGivesOneRebuild)
{
    WriteDay();
    auto form = Start({ data_.path() });
    QSignalSpy rebuilds(form.get(), &TFormTallimer::LoopChartsRebuilt);
    const int priority = getpriority(PRIO_PROCESS, 0);
    for (int i = 0; i < 5; ++i)
        form->Bar()->PlotHours()->stepUp();
    EXPECT_EQ(rebuilds.count(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rebuilds.count() > 0; }, 5000));
    QTest::qWait(150);
    EXPECT_EQ(rebuilds.count(), 1);
    EXPECT_EQ(form->Bar()->PlotHours()->value(), 17);
    // The rebuild may run at idle priority, but never leaves the program there.
    EXPECT_EQ(getpriority(PRIO_PROCESS, 0), priority);

    // A later click arms the timer again.
    form->Bar()->HoursToAverage()->stepDown();
    EXPECT_TRUE(QTest::qWaitFor([&] { return rebuilds.count() > 1; }, 5000));
}

TEST_F(FormTallimerTest, AutoUpdateChoices)
{
    WriteDay();
    auto form = Start({ data_.path() });
    auto choose = [&](int index) {
        form->Bar()->AutoUpdate()->setCurrentIndex(index);
        emit form->Bar()->AutoUpdate()->activated(index);
    };
    EXPECT_FALSE(form->AutoUpdateTimer().isActive());

    choose(3); // "15 minutes"
    ASSERT_TRUE(form->AutoUpdateTimer().isActive());
    EXPECT_EQ(form->AutoUpdateTimer().interval(), 15 * 60000);
    QTest::qWait(100);
    const int timerId = form->AutoUpdateTimer().timerId();
    const int remaining = form->AutoUpdateTimer().remainingTime();
    choose(3); // the same again: the count goes on, the timer is not restarted
    EXPECT_EQ(form->AutoUpdateTimer().timerId(), timerId);
    EXPECT_LE(form->AutoUpdateTimer().remainingTime(), remaining);

    choose(4); // another interval starts afresh
    EXPECT_EQ(form->AutoUpdateTimer().interval(), 30 * 60000);
    EXPECT_TRUE(form->AutoUpdateTimer().isActive());

    choose(0); // " (none)"
    EXPECT_FALSE(form->AutoUpdateTimer().isActive());

    // Each tick reloads.
    QSignalSpy reloads(form.get(), &TFormTallimer::Reloaded);
    choose(1);
    form->AutoUpdateTimer().setInterval(20);
    EXPECT_TRUE(reloads.wait(2000));
}

TEST_F(FormTallimerTest, DroppedFilesAreRead)
{
    auto form = Start({ data_.filePath("absent") });
    WriteDay();
    QMimeData mime;
    mime.setUrls({ QUrl::fromLocalFile(data_.filePath("loopstats.20230225")),
        QUrl::fromLocalFile(data_.filePath("peerstats.20230225")) });
    QSignalSpy loopRebuilds(form.get(), &TFormTallimer::LoopChartsRebuilt);
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.get(), &drop);
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    EXPECT_EQ(loopRebuilds.count(), 1);
    EXPECT_EQ(form->Statistics().Loop.DataSetCount, 1);
    EXPECT_EQ(form->Statistics().PeerFilesRead.size(), 1);
    EXPECT_TRUE(form->windowTitle().startsWith("Tallimer V")) << qPrintable(form->windowTitle());
}

TEST_F(FormTallimerTest, RightClickOnAPeerChartChoosesThePeersShown)
{
    WriteDay();
    auto form = Start({ data_.path() });
    ASSERT_EQ(form->Peers().PeerNames.size(), 2);
    form->GraphPages()->setCurrentWidget(form->Peer());
    form->Peer()->Pages()->setCurrentWidget(form->Peer()->Page(QStringLiteral("TabSheetPeerDelay")));
    form->Peer()->DelayScale()->setValue(3);
    QTest::qWait(100);

    // The dialog is modal: answer it once it is up.
    auto answer = [&](bool confirm) {
        QTimer::singleShot(0, form.get(), [&form, confirm] {
            TFormSelectPeers* dialog = form->PeerSelection();
            ASSERT_TRUE(dialog->isVisible());
            ASSERT_EQ(dialog->CheckListBoxPeers()->count(), 2);
            dialog->CheckListBoxPeers()->item(0)->setCheckState(Qt::Checked);
            (confirm ? dialog->ButtonOK() : dialog->ButtonCancel())->click();
        });
        QTest::mouseClick(form->ChartView(ChartId::PeerstatsDelay), Qt::RightButton, {}, QPoint(50, 50));
    };
    answer(false);
    EXPECT_TRUE(form->Document().SelectedPeers().isEmpty());
    EXPECT_EQ(form->Peer()->DelayScale()->value(), 3);

    answer(true);
    ASSERT_EQ(form->Document().SelectedPeers().size(), 1);
    EXPECT_EQ(form->Peers().PeerNames, form->Document().SelectedPeers());
    EXPECT_EQ(form->Peer()->DelayScale()->value(), 0);
    EXPECT_EQ(form->ChartView(ChartId::PeerstatsDelay)->Chart().SeriesCount(), 1u);
}

// --- Time base ----------------------------------------------------------------------

TEST_F(FormTallimerTest, LocalTimeFiveHoursWest)
{
    const QString loop = Write(QStringLiteral("loopstats.20230225"), LoopText(60000, 43200));
    UseZone("XST5");
    auto form = Start({ loop });
    EXPECT_EQ(form->ZoneLabel(), "UTC");
    form->Bar()->LocalTime()->click();
    EXPECT_DOUBLE_EQ(form->ZoneOffset(), 300 / 1440.0);
    EXPECT_EQ(form->ZoneLabel(), "Local Time");
    EXPECT_EQ(form->windowTitle(), "Tallimer:  " + loop + "  up to: 2023-Feb-25 07:00 Local Time");
    form->Bar()->LocalTime()->click();
    EXPECT_EQ(form->windowTitle(), "Tallimer:  " + loop + "  up to: 2023-Feb-25 12:00 UTC");
}

TEST_F(FormTallimerTest, LocalTimeInADaylightSavingZone)
{
    const QString loop = Write(QStringLiteral("loopstats.20230225"), LoopText(60000, 43200));
    UseZone("America/New_York");
    StoreBoolean("LocalTime", true);
    auto form = Start({ loop });
    // Whichever of the two times is in force today.
    const bool summer = QTimeZone::systemTimeZone().isDaylightTime(QDateTime::currentDateTimeUtc());
    EXPECT_EQ(form->ZoneLabel(), summer ? "Eastern Daylight Time" : "Eastern Standard Time");
    EXPECT_DOUBLE_EQ(form->ZoneOffset(), (summer ? 240 : 300) / 1440.0);
    EXPECT_EQ(form->windowTitle(),
        "Tallimer:  " + loop + "  up to: 2023-Feb-25 " + (summer ? "08:00 " : "07:00 ") + form->ZoneLabel());
}

// --- Settings -----------------------------------------------------------------------

TEST_F(FormTallimerTest, LeavingSetupStoresEveryThreshold)
{
    WriteDay();
    auto form = Start({ data_.path() });
    form->GraphPages()->setCurrentWidget(form->Setup());
    form->Setup()->MaxPeerOffset()->setText("5");
    form->Setup()->MaxPeerJitter()->setText("7");
    form->GraphPages()->setCurrentWidget(form->Loop());
    // Read from the store while the window still lives (as after a kill).
    EXPECT_EQ(TRegistryString("MaxPeerOffset", "?").Value, "5");
    EXPECT_EQ(TRegistryString("MaxPeerJitter", "?").Value, "7");
}

TEST_F(FormTallimerTest, SettingsSurviveTwoWindowLifetimes)
{
    {
        auto form = Start({ data_.filePath("absent") });
        for (TkstCheckBox* box :
            { form->Bar()->WhitePlotBackground(), form->Bar()->JitterFirst(), form->Bar()->IgnoreDataGaps(),
                form->Bar()->SaveWithDatePrefix(), form->Bar()->ExponentialAverage(), form->Bar()->PeerstatsLAN() })
            box->setChecked(true);
        form->Loop()->ClipOffsets()->setChecked(false);
        form->Setup()->AbbreviateDirectoryName()->setChecked(false);
        form->Bar()->PlotHours()->setValue(48);
        form->Bar()->HoursToAverage()->setValue(3);
        form->Setup()->MaxPeerDelay()->setText("50");
        // Chosen in the list, the focus still there when the window goes.
        form->Bar()->AutoUpdate()->setCurrentIndex(2);
        emit form->Bar()->AutoUpdate()->activated(2);
        form->resize(1010, 600);
        form->close();
    }
    auto form = Start({ data_.filePath("absent") });
    for (TkstCheckBox* box :
        { form->Bar()->WhitePlotBackground(), form->Bar()->JitterFirst(), form->Bar()->IgnoreDataGaps(),
            form->Bar()->SaveWithDatePrefix(), form->Bar()->ExponentialAverage(), form->Bar()->PeerstatsLAN() })
        EXPECT_TRUE(box->isChecked()) << qPrintable(box->objectName());
    EXPECT_FALSE(form->Loop()->ClipOffsets()->isChecked());
    EXPECT_FALSE(form->Setup()->AbbreviateDirectoryName()->isChecked());
    EXPECT_FALSE(form->Bar()->LocalTime()->isChecked());
    EXPECT_EQ(form->Bar()->PlotHours()->value(), 48);
    EXPECT_EQ(form->Bar()->HoursToAverage()->value(), 3);
    EXPECT_EQ(form->Setup()->MaxPeerDelay()->text(), "50");
    EXPECT_EQ(form->Setup()->MaxPeerOffset()->text(), "0");
    EXPECT_EQ(form->Bar()->AutoUpdate()->currentIndex(), 2);
    // The restored choice is in effect.
    EXPECT_TRUE(form->AutoUpdateTimer().isActive());
    EXPECT_EQ(form->AutoUpdateTimer().interval(), 5 * 60000);
    EXPECT_EQ(form->size(), QSize(1010, 600));
}

} // namespace

namespace {

// --- The Analysis page --------------------------------------------------------------

TEST_F(FormTallimerTest, AnalysisPageSitsBeforeSetupAndFollowsTheRebuildsAndPeersToo)
{
    // Offsets that move (constant ones have no deviation to draw), loop and peers alike.
    QByteArray loop;
    QByteArray peer;
    for (int i = 0; i < 400; ++i) {
        const QByteArray time = "60000 " + QByteArray::number(i * 64) + ".000 ";
        const QByteArray wiggle = QByteArray::number((i % 3 - 1) * 1e-5 + (i % 7) * 1e-6, 'f', 9);
        loop += time + wiggle + " -12.5 0.000002 0.001 6\n";
        peer += time + "192.168.0.5 9614 " + wiggle + " 0.0300 0.0020 0.0004\n";
    }
    Write(QStringLiteral("loopstats.20230225"), loop);
    Write(QStringLiteral("peerstats.20230225"), peer);
    auto form = Start({ data_.path() });
    ASSERT_TRUE(form->Analysis() && form->Analysis()->Pages());
    EXPECT_EQ(form->GraphPages()->indexOf(form->Analysis()),
        form->GraphPages()->indexOf(form->Peer()) + 1);
    EXPECT_EQ(form->GraphPages()->tabText(form->GraphPages()->indexOf(form->Analysis())), "Analysis");
    EXPECT_EQ(form->GraphPages()->indexOf(form->Setup()),
        form->GraphPages()->indexOf(form->Analysis()) + 1);
    EXPECT_EQ(form->Analysis()->Pages()->tabText(0), "Stability");
    EXPECT_EQ(form->Analysis()->Pages()->tabText(1), "Summary");

    // On view: the plot window's length may change there; the loop pages' hints do not show.
    form->GraphPages()->setCurrentWidget(form->Analysis());
    EXPECT_FALSE(form->Bar()->PlotHours()->isHidden());
    EXPECT_FALSE(form->Bar()->PlotHoursLabel()->isHidden());
    EXPECT_TRUE(form->Bar()->SuggestHistogram()->isHidden());
    EXPECT_TRUE(form->Bar()->ExponentialAverage()->isHidden());
    EXPECT_TRUE(form->Bar()->PeerstatsLAN()->isHidden());
    form->GraphPages()->setCurrentWidget(form->Setup());
    EXPECT_TRUE(form->Bar()->PlotHours()->isHidden());

    // The summary: the header, three loop rows and three rows per shown peer.
    const std::vector<QStringList>& table = form->Analysis()->Summary()->Table();
    ASSERT_EQ(table.size(), std::size_t(1 + 3 + 3 * form->Peers().PeerNames.size()));
    EXPECT_EQ(form->Analysis()->Summary()->rowCount(), int(table.size()) - 1);
    EXPECT_EQ(table[1][0], QStringLiteral("Loop offset (µs)"));
    const QString copied = form->Analysis()->Summary()->ClipboardText();
    EXPECT_TRUE(copied.startsWith("Series\tMin\t1%\t")) << qPrintable(copied.left(40));
    EXPECT_EQ(copied.count(QStringLiteral("\r\n")), qsizetype(table.size()));

    // The stability chart, in view.
    TChart& stability = form->ChartView(ChartId::Stability)->Chart();
    form->GraphPages()->setCurrentWidget(form->Analysis());
    form->Analysis()->Pages()->setCurrentWidget(form->Analysis()->StabilityPage());
    const std::size_t loopCurves = stability.SeriesCount();
    EXPECT_EQ(loopCurves, 3u); // ADEV, MDEV and TDEV until others are chosen

    // "Peers too" adds a curve per peer at once, a statistic's box its curve, and both are
    // kept for the next start.
    form->Analysis()->Stability()->PeersBox()->click();
    EXPECT_GT(stability.SeriesCount(), loopCurves);
    EXPECT_TRUE(form->Settings().StabilityPeers);
    const std::size_t withPeers = stability.SeriesCount();
    auto* hdev = form->findChild<QCheckBox*>(QStringLiteral("CheckBoxStabilityHDEV"));
    ASSERT_NE(hdev, nullptr);
    hdev->click();
    EXPECT_EQ(stability.SeriesCount(), withPeers + 1);
    form.reset();
    auto again = Start({ data_.path() });
    EXPECT_TRUE(again->Analysis()->Stability()->PeersBox()->isChecked());
    EXPECT_TRUE(again->findChild<QCheckBox*>(QStringLiteral("CheckBoxStabilityHDEV"))->isChecked());
    again->GraphPages()->setCurrentWidget(again->Analysis());
    again->Analysis()->Pages()->setCurrentWidget(again->Analysis()->StabilityPage());
    EXPECT_EQ(again->ChartView(ChartId::Stability)->Chart().SeriesCount(), withPeers + 1);
}

} // namespace
