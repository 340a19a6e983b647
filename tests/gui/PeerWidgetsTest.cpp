// The peer table widget, the selection dialog and the charts' right-click handler.
#include "gui/PeerContextPopup.h"
#include "gui/TFormSelectPeers.h"
#include "gui/TPeerStatsGrid.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
// Address and entries get a trailing space, and every other column is "1.000 ". The grid tests
// expect the cells exactly as given, trailing space included.
PeerTableRow Row(const QString& address, const QString& entries)
{
    PeerTableRow row;
    row[0] = address + ' ';
    row[1] = entries + ' ';
    for (std::size_t c = 2; c < row.size(); ++c)
        row[c] = QStringLiteral("1.000 ");
    return row;
}

QPoint CellCentre(const TPeerStatsGrid& grid, int row, int column)
{
    // Viewport coordinates of a cell's centre, as mouse events on the viewport need.
    return grid.visualRect(grid.model()->index(row, column)).center();
}

QPoint SectionCentre(const TPeerStatsGrid& grid, int column)
{
    const QHeaderView* header = grid.horizontalHeader();
    // Horizontal centre of a header section in the header's viewport, at half the header's height.
    return { header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2 };
}

std::vector<Qt::CheckState> CheckStates(const TFormSelectPeers& dialog)
{
    std::vector<Qt::CheckState> states;
    for (int i = 0; i < dialog.CheckListBoxPeers()->count(); ++i)
        states.push_back(dialog.CheckListBoxPeers()->item(i)->checkState());
    return states;
}

// Runs action on the dialog once its modal loop is running.
void WhenShown(TFormSelectPeers& dialog, std::function<void(TFormSelectPeers&)> action)
{
    // A zero-time single shot runs from the event loop, and exec() starts that loop, so the action
    // runs once the modal dialog is up. The dialog is the context object, so the call is dropped
    // if the dialog goes first. Action is captured by copy.
    QTimer::singleShot(0, &dialog, [&dialog, action] { action(dialog); });
}
} // namespace

TEST(PeerStatsGrid, ShowsHeaderAndRowsAndGrowsWrappedRows)
{
    TPeerStatsGrid grid;
    grid.resize(1200, 300);
    EXPECT_EQ(grid.rowCount(), 0);
    EXPECT_EQ(grid.horizontalHeaderItem(1)->text(), "Number of entries");
    // "Number of entries" is wider than its column and wraps onto a second line.
    const int lineHeight = QFontMetrics(grid.horizontalHeader()->font()).height();
    // More than two line heights means the wrapped header text made the header taller.
    EXPECT_GT(grid.horizontalHeader()->height(), 2 * lineHeight);

    grid.ShowPeerRows({ Row("192.168.100.200", "9"), Row("10.0.0.1", "5") });
    ASSERT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.item(0, 0)->text(), "192.168.100.200 ");
    EXPECT_EQ(grid.item(1, 2)->text(), "1.000 ");
    EXPECT_TRUE(grid.item(1, 2)->textAlignment() & Qt::AlignRight);
    // Column 0 is at least as wide as the longest address plus 16 px.
    EXPECT_GE(grid.columnWidth(0), 16 + QFontMetrics(grid.font()).horizontalAdvance("192.168.100.200 "));

    PeerTableRow tall = Row("10.0.0.2", "1");
    tall[10] = QStringLiteral("a text far too wide for one line of this column");
    grid.ShowPeerRows({ tall, Row("10.0.0.3", "1") });
    // The long text in column 10 wraps, so that row becomes taller than an ordinary one.
    EXPECT_GT(grid.rowHeight(0), grid.rowHeight(1));

    grid.ShowPeerRows({});
    EXPECT_EQ(grid.rowCount(), 0);
    // With no peers the table widget has no rows, but AllRows still holds the header row.
    EXPECT_EQ(grid.AllRows().size(), 1u); // the header stays
}

TEST(PeerStatsGrid, PressesChooseTheSortColumn)
{
    TPeerStatsGrid grid;
    grid.resize(1400, 300);
    grid.ShowPeerRows({ Row("10.0.0.1", "5") });
    grid.show();
    QSignalSpy changed(&grid, &TPeerStatsGrid::SortChanged);

    // A press on header section 6 picks column 6 ascending. A left press on a cell of the same
    // column then flips it to descending. A middle press on another column picks that column
    // ascending. Each of these emits SortChanged once.
    QTest::mousePress(grid.horizontalHeader()->viewport(), Qt::LeftButton, {}, SectionCentre(grid, 6));
    EXPECT_EQ(grid.SortState().Column, 6);
    EXPECT_TRUE(grid.SortState().Ascending);
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, CellCentre(grid, 0, 6));
    EXPECT_EQ(grid.SortState().Column, 6);
    EXPECT_FALSE(grid.SortState().Ascending);
    QTest::mousePress(grid.viewport(), Qt::MiddleButton, {}, CellCentre(grid, 0, 3));
    EXPECT_EQ(grid.SortState().Column, 3);
    EXPECT_TRUE(grid.SortState().Ascending);
    EXPECT_EQ(changed.count(), 3);

    // A right press changes neither the column nor the signal count.
    QTest::mousePress(grid.viewport(), Qt::RightButton, {}, CellCentre(grid, 0, 1));
    EXPECT_EQ(grid.SortState().Column, 3);
    EXPECT_EQ(changed.count(), 3);

    // Below the last row is outside the cells.
    QTest::mousePress(
        grid.viewport(), Qt::LeftButton, {}, QPoint(CellCentre(grid, 0, 2).x(), grid.viewport()->height() - 2));
    // A press on empty viewport space clears the sort column to -1 and resets the order to
    // ascending.
    EXPECT_EQ(grid.SortState().Column, -1);
    EXPECT_TRUE(grid.SortState().Ascending);
}

TEST(PeerStatsGrid, CopiesEveryRowToTheClipboard)
{
    TPeerStatsGrid grid;
    grid.ShowPeerRows({ Row("10.0.0.2", "5"), Row("10.0.0.1", "3") });
    QGuiApplication::clipboard()->clear();
    grid.CopyToClipboardAction()->trigger();
    const QString text = QGuiApplication::clipboard()->text();
    EXPECT_EQ(text, grid.ClipboardText());
    // One header line and two rows, each ending in CRLF, the last line included.
    EXPECT_EQ(text.count("\r\n"), 3);
    EXPECT_TRUE(text.endsWith("1.000 \r\n"));
    // The header line starts with the padded "Peer" heading.
    EXPECT_TRUE(text.startsWith(" Peer                \t"));
    EXPECT_EQ(grid.CopyToClipboardAction()->text(), "&Copy to clipboard");
}

TEST(SelectPeers, EveryShowingStartsUncheckedAndOkKeepsTheChecked)
{
    TFormSelectPeers dialog;
    int resets = 0;
    dialog.SetResetPeerScales([&resets] { ++resets; });
    EXPECT_EQ(dialog.windowTitle(), "Tallimer - Select Peers");

    dialog.SetPeerChoice({ "10.0.0.1", "10.0.0.2", "10.0.0.3" });
    std::vector<Qt::CheckState> seen;
    // Records the check states at the moment of showing, then ticks every peer, unticks the second
    // and presses OK.
    WhenShown(dialog, [&seen](TFormSelectPeers& d) {
        seen = CheckStates(d);
        d.ButtonSelectAll()->click();
        d.CheckListBoxPeers()->item(1)->setCheckState(Qt::Unchecked);
        d.ButtonOK()->click();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(seen, std::vector<Qt::CheckState>(3, Qt::Unchecked));
    // PeerChoice returns only the checked peers, in list order.
    EXPECT_EQ(dialog.PeerChoice(), QStringList({ "10.0.0.1", "10.0.0.3" }));
    // The reset callback runs once for each OK.
    EXPECT_EQ(resets, 1);

    // Shown again with the same peers: nothing is checked, "None" clears "All".
    dialog.SetPeerChoice({ "10.0.0.1", "10.0.0.3" });
    WhenShown(dialog, [&seen](TFormSelectPeers& d) {
        seen = CheckStates(d);
        d.ButtonSelectAll()->click();
        d.ButtonNone()->click();
        d.ButtonOK()->click();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    // The peers checked after the first showing are not checked again: every showing starts
    // unchecked.
    EXPECT_EQ(seen, std::vector<Qt::CheckState>(2, Qt::Unchecked));
    EXPECT_TRUE(dialog.PeerChoice().isEmpty());
    EXPECT_EQ(resets, 2); // OK resets the spinners even when nothing changed
}

TEST(SelectPeers, ContextPopupConfirmsOrCancels)
{
    TFormSelectPeers dialog;
    int resets = 0;
    dialog.SetResetPeerScales([&resets] { ++resets; });
    const std::vector<PeerLineCount> counts = { { "10.0.0.1", 4 }, { "192.168.0.5", 9 } };
    QStringList selected = { "10.0.0.1" };
    int rebuilds = 0;
    const auto rebuild = [&rebuilds] { ++rebuilds; };

    WhenShown(dialog, [](TFormSelectPeers& d) {
        d.CheckListBoxPeers()->item(1)->setCheckState(Qt::Checked);
        d.ButtonCancel()->click();
    });
    // Cancel makes the handler return false and leaves the selection unchanged, with no rebuild
    // and no reset.
    EXPECT_FALSE(ChartPeerstatsContextPopup(counts, dialog, selected, rebuild));
    EXPECT_EQ(selected, QStringList({ "10.0.0.1" }));
    EXPECT_EQ(rebuilds, 0);
    EXPECT_EQ(resets, 0);

    // Rejecting the dialog directly, without a button, is handled the same as Cancel.
    WhenShown(dialog, [](TFormSelectPeers& d) { d.reject(); }); // closed another way
    EXPECT_FALSE(ChartPeerstatsContextPopup(counts, dialog, selected, rebuild));
    EXPECT_EQ(selected, QStringList({ "10.0.0.1" }));

    QStringList offered;
    WhenShown(dialog, [&offered](TFormSelectPeers& d) {
        for (int i = 0; i < d.CheckListBoxPeers()->count(); ++i)
            offered.push_back(d.CheckListBoxPeers()->item(i)->text());
        d.CheckListBoxPeers()->item(1)->setCheckState(Qt::Checked);
        d.ButtonOK()->click();
    });
    // OK makes the handler return true and runs both the rebuild and the reset once. The peers are
    // offered in the order of the counts.
    EXPECT_TRUE(ChartPeerstatsContextPopup(counts, dialog, selected, rebuild));
    EXPECT_EQ(offered, QStringList({ "10.0.0.1", "192.168.0.5" }));
    // The old selection is replaced, not merged: the dialog starts unchecked, so only the peer
    // checked here remains.
    EXPECT_EQ(selected, QStringList({ "192.168.0.5" }));
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(resets, 1);
}

TEST(SelectPeers, RightClickWithoutPeersDoesNothing)
{
    TFormSelectPeers dialog;
    dialog.SetPeerChoice({ "left from before" });
    QStringList selected = { "10.0.0.1" };
    // A dialog shown here would block the test: the handler must return at once.
    EXPECT_FALSE(ChartPeerstatsContextPopup({}, dialog, selected, [] { FAIL(); }));
    EXPECT_EQ(dialog.PeerChoice(), QStringList({ "left from before" }));
    EXPECT_EQ(selected, QStringList({ "10.0.0.1" }));
}
