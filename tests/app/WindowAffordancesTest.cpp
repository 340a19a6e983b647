// What the window offers beyond its charts: "Open folder…" and the charts' word when
// nothing is loaded, the files it could not read and why, a series hidden from its
// legend, and the "Gaps as breaks" choice.
#include "WindowTestSupport.h"
#include "app/StoredSettings.h"
#include "chart/ChartLayout.h"
#include "document/ChartCatalogue.h"
#include "gui/TChartView.h"
#include "gui/TkstCheckBox.h"

#include <QAction>
#include <QDir>
#include <QDropEvent>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <optional>
#include <string>

namespace {

const char* const EmptyText = "No statistics loaded: open a folder (Ctrl+O) or drop one here";

class WindowAffordancesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(config_.isValid());
        ASSERT_TRUE(data_.isValid());
        qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
        UseZone("UTC");
        QLocale::setDefault(QLocale::c());
    }

    QString Folder(const QString& name) const { return data_.filePath(name); }

    // A folder with a day of loop and peer statistics.
    QString DayFolder(const QString& name)
    {
        WriteTestFile(Folder(name), QStringLiteral("loopstats.20230225"), LoopText(60000));
        WriteTestFile(Folder(name), QStringLiteral("peerstats.20230225"), PeerText(60000));
        return Folder(name);
    }

    static QList<TChartView*> Views(const TFormTallimer& form)
    {
        return form.GraphPages()->findChildren<TChartView*>();
    }

    QTemporaryDir config_;
    QTemporaryDir data_;
};

// With TALLIMER_WINDOW_SHOTS naming a folder, the window as the test left it is kept
// there as a picture to look at (the offscreen platform draws as a desktop would).
void KeepShotIfAsked(QWidget& window, const char* name)
{
    const QString folder = qEnvironmentVariable("TALLIMER_WINDOW_SHOTS");
    if (folder.isEmpty())
        return;
    window.resize(1280, 760);
    QTest::qWait(100);
    EXPECT_TRUE(window.grab().save(QDir(folder).filePath(QLatin1String(name))));
}

// gzip bytes of `size` zero bytes: about a thousand to one, beyond what a statistics
// file may inflate to against its size.
QByteArray GzipOfZeros(std::size_t size)
{
    const std::string zeros(size, '\0');
    z_stream stream {};
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY), Z_OK);
    QByteArray out(int(deflateBound(&stream, uLong(size))), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    stream.avail_in = uInt(size);
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(int(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// --- "Open folder…" and the empty charts -------------------------------------------

TEST_F(WindowAffordancesTest, AnEmptyWindowSaysHowToOpenAFolderAndCtrlODoesIt)
{
    QDir().mkpath(Folder("empty"));
    auto form = StartTestForm({ Folder("empty") });
    ASSERT_EQ(form->DialogCount, 1); // the start-up question, cancelled

    ASSERT_NE(form->OpenFolderAction(), nullptr);
    EXPECT_TRUE(form->OpenFolderAction()->isEnabled());
    EXPECT_EQ(form->OpenFolderAction()->text(), QStringLiteral("Open folder…"));
    EXPECT_EQ(form->OpenFolderAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(form->OpenFolderAction()->shortcutContext(), Qt::WindowShortcut);
    EXPECT_TRUE(form->actions().contains(form->OpenFolderAction()));
    EXPECT_TRUE(form->EmptyChartMenu()->actions().contains(form->OpenFolderAction()));
    ASSERT_FALSE(Views(*form).empty());
    for (const TChartView* view : Views(*form)) {
        EXPECT_EQ(view->Placeholder(), QLatin1String(EmptyText)) << qPrintable(view->objectName());
        EXPECT_EQ(view->PlaceholderMenu(), form->EmptyChartMenu());
    }
    KeepShotIfAsked(*form, "window-empty.png");

    // Cancelled: nothing changes.
    form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(form->ChartView(ChartId::Offsets), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(form->FolderDialogCount, 1);
    EXPECT_EQ(form->ChartView(ChartId::Offsets)->Placeholder(), QLatin1String(EmptyText));

    // A folder chosen is read as a dropped folder: the charts show it, the word is gone.
    form->FolderToChoose = DayFolder("day");
    QSignalSpy rebuilt(form.get(), &TFormTallimer::LoopChartsRebuilt);
    form->OpenFolderAction()->trigger();
    EXPECT_EQ(form->FolderDialogCount, 2);
    EXPECT_EQ(rebuilt.count(), 1);
    EXPECT_EQ(form->Statistics().LoopFilesRead.size(), 1);
    EXPECT_FALSE(form->Peers().PeerNames.isEmpty());
    for (const TChartView* view : Views(*form))
        EXPECT_TRUE(view->Placeholder().isEmpty()) << qPrintable(view->objectName());
    EXPECT_TRUE(form->windowTitle().startsWith("Tallimer V")) << qPrintable(form->windowTitle());
}

TEST_F(WindowAffordancesTest, AWindowStartedOnStatisticsShowsNoWord)
{
    for (const QString& folder : { DayFolder("day"), QStringLiteral(TALLIMER_SOURCE_DIR "/examples") }) {
        auto form = StartTestForm({ folder });
        EXPECT_EQ(form->DialogCount, 0);
        for (const TChartView* view : Views(*form))
            EXPECT_TRUE(view->Placeholder().isEmpty()) << qPrintable(view->objectName());
        if (folder.endsWith("examples"))
            KeepShotIfAsked(*form, "window-examples.png");
    }
}

// --- Files that could not be read --------------------------------------------------

TEST_F(WindowAffordancesTest, TheFilesHintNamesEveryFileNotReadAndWhy)
{
    const QString folder = DayFolder("mixed");
    struct Bad
    {
        const char* name;
        QByteArray content;
        const char* reason;
    };
    const Bad bad[] = {
        { "loopstats.20230226", "hello, this is a shopping list\nmilk\n", "not statistics" },
        { "peerstats.20230226", "garbage\n", "not statistics" },
        { "loopstats.20230227.gz", "\x1f\x8b damaged beyond repair", "unreadable" },
        { "loopstats.20230228.gz", GzipOfZeros(std::size_t { 16 } << 20), "too large when inflated" },
    };
    for (const Bad& file : bad)
        WriteTestFile(folder, QLatin1String(file.name), file.content);
    // Empty files are files being started: nothing to say about them.
    WriteTestFile(folder, QStringLiteral("peerstats.20230224"), QByteArray());

    auto form = StartTestForm({ folder });
    const auto expectReasons = [&](const char* when) {
        for (const QString& hint : { form->Document().LoopFilesHint(), form->Document().PeerFilesHint() }) {
            for (const Bad& file : bad)
                EXPECT_TRUE(hint.contains(QDir(folder).filePath(QLatin1String(file.name)) + ": " + file.reason))
                    << when << ": " << file.name << " in\n"
                    << qPrintable(hint);
            EXPECT_FALSE(hint.contains("peerstats.20230224:")) << when;
            EXPECT_FALSE(hint.contains("loopstats.20230225:")) << when;
            // A file is either among those values were used from, or among those not read.
            for (const Bad& file : bad)
                EXPECT_EQ(hint.count(QLatin1String(file.name)), 1) << when << ": " << file.name;
        }
        EXPECT_EQ(form->Document().UnreadFiles().size(), std::size(bad)) << when;
    };
    expectReasons("read");
    EXPECT_EQ(form->Bar()->FilesHint()->toolTip(), form->Document().LoopFilesHint());
    // The good day is read whatever its neighbours are.
    EXPECT_EQ(form->Peers().PeerNames.size(), 2);

    // A reload reads only what changed; the unchanged files keep their reasons.
    QTest::keyClick(form->ChartView(ChartId::Offsets), Qt::Key_F5);
    expectReasons("after F5");

    // A dropped list: a name no reader takes is named too.
    const QString notes = WriteTestFile(Folder("other"), QStringLiteral("notes.txt"), "nothing to see\n");
    form->FolderToChoose.clear();
    QMimeData mime;
    mime.setUrls({ QUrl::fromLocalFile(QDir(folder).filePath("loopstats.20230225")), QUrl::fromLocalFile(notes) });
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.get(), &enter);
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.get(), &drop);
    ASSERT_EQ(form->Document().UnreadFiles().size(), 1u) << qPrintable(form->Document().LoopFilesHint());
    EXPECT_EQ(form->Document().UnreadFiles().front().Name, notes);
    EXPECT_TRUE(form->Document().LoopFilesHint().endsWith("\nNot read:\n\n" + notes + ": not statistics\n"))
        << qPrintable(form->Document().LoopFilesHint());

    // Every file read: the hint is as it always was.
    form->FolderToChoose = DayFolder("clean");
    form->OpenFolderAction()->trigger();
    EXPECT_TRUE(form->Document().UnreadFiles().empty());
    EXPECT_FALSE(form->Document().LoopFilesHint().contains("Not read"));
}

// --- Series hidden from the legend ---------------------------------------------------

// A point on the legend entry of a series of the view, if the legend shows one.
std::optional<QPoint> LegendPointOf(const TChartView& view, std::size_t series)
{
    const ChartLayout layout = LayoutChart(view.Chart(), view.rect(), view.Zoom());
    for (int y = layout.Legend.top(); y <= layout.Legend.bottom(); ++y) {
        const QPoint point(layout.Legend.center().x(), y);
        if (LegendSeriesAt(layout, point) == series)
            return point;
    }
    return std::nullopt;
}

// Pixels of an image near a colour.
int PixelsNear(const QImage& image, QColor colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green())
                    + std::abs(c.blue() - colour.blue())
                < 24)
                ++count;
        }
    return count;
}

TEST_F(WindowAffordancesTest, AHiddenPeerOutlivesReloadsIsClearedByAnotherPathAndIsSavedAsShown)
{
    const QString folder = DayFolder("day");
    auto form = StartTestForm({ folder });
    form->GraphPages()->setCurrentWidget(form->Peer());
    form->Peer()->Pages()->setCurrentWidget(form->Peer()->OffsetPage());
    TChartView* view = form->ChartView(ChartId::PeerstatsOffset);
    QTest::qWait(50);
    ASSERT_GE(view->Chart().SeriesCount(), 2u);
    const QString title = view->Chart().Series(1).Title();
    const QColor colour = LayoutChart(view->Chart(), view->rect(), view->Zoom()).LegendEntries.at(1).Color.ToQColor();

    const std::optional<QPoint> entry = LegendPointOf(*view, 1);
    ASSERT_TRUE(entry);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, *entry);
    ASSERT_TRUE(view->Chart().SeriesHidden(view->Chart().Series(1)));
    EXPECT_FALSE(view->Chart().SeriesHidden(view->Chart().Series(0)));

    const auto savedPeerOffset = [&] {
        form->Bar()->SaveButton()->click();
        const QStringList saved = QDir(folder).entryList({ QStringLiteral("*peer_offset.png") }, QDir::Files);
        EXPECT_EQ(saved.size(), 1);
        return saved.isEmpty() ? QImage() : QImage(QDir(folder).filePath(saved.front()));
    };
    const QImage hidden = savedPeerOffset();

    // F5 reads the same files again: the series stays hidden.
    QTest::keyClick(view, Qt::Key_F5);
    for (std::size_t i = 0; i < view->Chart().SeriesCount(); ++i)
        EXPECT_EQ(view->Chart().SeriesHidden(view->Chart().Series(i)), view->Chart().Series(i).Title() == title);

    // Clicked again, it is shown; Save draws what is shown.
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, *LegendPointOf(*view, 1));
    EXPECT_FALSE(view->Chart().SeriesHidden(view->Chart().Series(1)));
    const QImage shown = savedPeerOffset();
    ASSERT_FALSE(hidden.isNull());
    ASSERT_EQ(hidden.size(), shown.size());
    EXPECT_LT(PixelsNear(hidden, colour) * 4, PixelsNear(shown, colour))
        << "the hidden peer's line is in the saved image";

    // Hidden again, then another path is opened: every series is shown.
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, *LegendPointOf(*view, 1));
    ASSERT_TRUE(view->Chart().SeriesHidden(view->Chart().Series(1)));
    form->FolderToChoose = DayFolder("again");
    form->OpenFolderAction()->trigger();
    for (std::size_t i = 0; i < view->Chart().SeriesCount(); ++i)
        EXPECT_FALSE(view->Chart().SeriesHidden(view->Chart().Series(i))) << i;
}

// --- "Gaps as breaks" ----------------------------------------------------------------

// Loop records every 64 s for two hours, none for the next two, then two hours more.
QByteArray LoopTextWithGap(int mjd)
{
    QByteArray text;
    for (int second = 0; second <= 6 * 3600; second += 64)
        if (second < 2 * 3600 || second >= 4 * 3600)
            text += QByteArray::number(mjd) + ' ' + QByteArray::number(second)
                + ".000 0.000012 -12.345 0.000050 0.001 6\n";
    return text;
}

int NotANumberPoints(const TChart& chart)
{
    int count = 0;
    for (std::size_t s = 0; s < chart.SeriesCount(); ++s)
        for (std::size_t i = 0; i < chart.Series(s).PointCount(); ++i)
            count += std::isnan(chart.Series(s).YValueAt(i)) ? 1 : 0;
    return count;
}

TEST_F(WindowAffordancesTest, GapsAsBreaksIsOffByDefaultStoredAtOnceAndRebuildsWithoutReading)
{
    WriteTestFile(Folder("gap"), QStringLiteral("loopstats.20230225"), LoopTextWithGap(60000));
    auto form = StartTestForm({ Folder("gap") });
    TkstCheckBox* box = form->Setup()->GapsAsBreaks();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(form->Setup()->isAncestorOf(box));
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(NotANumberPoints(form->Document().Chart(ChartId::Offsets)), 0);

    form->GraphPages()->setCurrentWidget(form->Setup());
    QSignalSpy rebuilt(form.get(), &TFormTallimer::LoopChartsRebuilt);
    QSignalSpy reloaded(form.get(), &TFormTallimer::Reloaded);
    for (const bool checked : { true, false, true }) {
        box->click();
        ASSERT_EQ(box->isChecked(), checked);
        EXPECT_EQ(ReadStoredSettings().Document.GapsAsBreaks, checked);
        EXPECT_EQ(form->Settings().GapsAsBreaks, checked);
        EXPECT_EQ(NotANumberPoints(form->Document().Chart(ChartId::Offsets)) > 0, checked);
    }
    EXPECT_EQ(rebuilt.count(), 3);
    EXPECT_EQ(reloaded.count(), 0);

    // The next window starts with the choice.
    form.reset();
    auto next = StartTestForm({ Folder("gap") });
    EXPECT_TRUE(next->Setup()->GapsAsBreaks()->isChecked());
    EXPECT_GT(NotANumberPoints(next->Document().Chart(ChartId::Offsets)), 0);
}

} // namespace
