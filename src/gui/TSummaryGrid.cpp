/*
 * Shows a table of strings whose first row becomes the column headers, and copies that table as
 * tab-separated text. ShowTable keeps a copy in table_, rebuilds every item from it and then sizes
 * the columns. CopyToClipboard runs from the right-click menu or from Ctrl+C while the grid has
 * focus. It copies the list last given to ShowTable, not the cells, so later edits to the items
 * would not be copied.
 */
#include "gui/TSummaryGrid.h"

#include "chart/TableImage.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>

#include <algorithm>

TSummaryGrid::TSummaryGrid(QWidget* parent)
    : QTableWidget(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::StrongFocus);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setAlternatingRowColors(true);
    verticalHeader()->hide();
    // Rows as tall as a line of text: the table should fit a page without scrolling.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);

    copyAction_ = new QAction(tr("&Copy to clipboard"), this);
    copyAction_->setObjectName(QStringLiteral("ActionCopyToClipboard"));
    copyAction_->setShortcut(QKeySequence::Copy);
    // WidgetShortcut makes Ctrl+C fire only while this grid itself has the focus.
    copyAction_->setShortcutContext(Qt::WidgetShortcut);
    connect(copyAction_, &QAction::triggered, this, &TSummaryGrid::CopyToClipboard);
    addAction(copyAction_);
    // The widget's actions, here only the copy action, become its right-click menu.
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void TSummaryGrid::ShowTable(const std::vector<QStringList>& table)
{
    table_ = table;
    clear();
    const int columns = table.empty() ? 0 : int(table.front().size());
    setColumnCount(columns);
    // The header row is not a table row: a list of 5 rows gives 4 rows here.
    setRowCount(table.empty() ? 0 : int(table.size()) - 1);
    if (table.empty())
        return;
    for (int c = 0; c < columns; ++c) {
        auto* header = new QTableWidgetItem(table.front()[c]);
        header->setTextAlignment((c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
        setHorizontalHeaderItem(c, header);
    }
    // Item r goes to row r-1. A row shorter than the header leaves its last cells empty, and
    // entries past the header's width are dropped.
    for (std::size_t r = 1; r < table.size(); ++r)
        for (int c = 0; c < columns && c < table[r].size(); ++c) {
            auto* item = new QTableWidgetItem(table[r][c]);
            item->setTextAlignment((c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
            setItem(int(r) - 1, c, item);
        }
    resizeColumnsToContents();
    // Numbers of different lengths line up better in columns of one width.
    int numbers = 0;
    // All number columns take the widest one's width: fitted widths 40, 55 and 48 all become 63.
    for (int c = 1; c < columns; ++c)
        numbers = std::max(numbers, columnWidth(c));
    for (int c = 1; c < columns; ++c)
        setColumnWidth(c, numbers + 8);
    setColumnWidth(0, columnWidth(0) + 12);
}

QString TSummaryGrid::ClipboardText() const
{
    return TableClipboardText(table_);
}

void TSummaryGrid::CopyToClipboard()
{
    // The clipboard pointer is checked, so a missing clipboard copies nothing.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(ClipboardText());
}
