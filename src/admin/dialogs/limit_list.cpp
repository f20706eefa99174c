/*
 * A QTreeWidget set up as a flat list with whole-row, single selection. setRows keeps the LimitRow
 * vector next to the items so that a top-level item's index is also its index into rows_. The
 * RowDelegate asks the list for each cell's colours, so expiry is checked against the clock on
 * every paint rather than when the rows are loaded. selectedRow maps the one selected item back to
 * its row.
 */
#include "admin/dialogs/limit_list.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <ctime>

namespace chat {

namespace {

// Only the first three columns get their text drawn; any column past them gets its background
// only.
constexpr int kDrawnColumns = 3;
// Pixels kept free on both sides of a cell's text.
constexpr int kTextPadding = 2;

}  // namespace

class LimitList::RowDelegate : public QStyledItemDelegate {
  public:
    explicit RowDelegate(LimitList& list) : QStyledItemDelegate(&list), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        // The background is filled for every column, including the ones whose text is not drawn.
        painter->fillRect(option.rect, list_.backgroundColour(selected));
        if (index.column() >= kDrawnColumns) {
            return;
        }
        painter->setPen(list_.textColour(index.row(), selected));
        painter->drawText(option.rect.adjusted(kTextPadding, 0, -kTextPadding, 0),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
    }

  private:
    LimitList& list_;
};

LimitList::LimitList(const std::vector<Column>& columns, QWidget* parent)
    : QTreeWidget(parent), now_([] { return static_cast<int64_t>(std::time(nullptr)); }) {
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setItemDelegate(new RowDelegate(*this));
    setColumnCount(static_cast<int>(columns.size()));
    QStringList headers;
    for (const auto& [title, width] : columns) {
        headers.append(QString::fromUtf8(title));
    }
    setHeaderLabels(headers);
    // The last column is not stretched, so every column keeps the width it was given.
    header()->setStretchLastSection(false);
    // The minimum width is both frames, plus a scroll bar's width, plus every column width. For
    // example, the account section's 140 and 160 add 300 to the frames and the bar.
    int width = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < static_cast<int>(columns.size()); ++column) {
        setColumnWidth(column, columns[static_cast<size_t>(column)].second);
        width += columns[static_cast<size_t>(column)].second;
    }
    // Room for every column, and for a vertical scroll bar once the rows need it.
    setMinimumWidth(width);
}

void LimitList::setRows(std::vector<LimitRow> rows) {
    // Old items are removed before rows_ is replaced, which keeps item indices and vector indices
    // in step.
    clear();
    rows_ = std::move(rows);
    for (const LimitRow& row : rows_) {
        auto* item = new QTreeWidgetItem(this);
        for (size_t column = 0; column < row.texts.size(); ++column) {
            item->setText(static_cast<int>(column), QString::fromStdString(row.texts[column]));
        }
    }
}

std::optional<LimitRow> LimitList::selectedRow() const {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    // With single selection this means no row is selected.
    if (selected.size() != 1) {
        return std::nullopt;
    }
    const int row = indexOfTopLevelItem(selected.front());
    // An item without a matching row gives nullopt rather than an out-of-range read.
    if (row < 0 || static_cast<size_t>(row) >= rows_.size()) {
        return std::nullopt;
    }
    return rows_[static_cast<size_t>(row)];
}

bool LimitList::expired(int row) const {
    // A row outside rows_ counts as not expired; the clock is read on each call.
    return row >= 0 && static_cast<size_t>(row) < rows_.size() &&
           rows_[static_cast<size_t>(row)].expiredAt(now_());
}

QColor LimitList::textColour(int row, bool selected) const {
    if (expired(row)) {
        return QColor::fromRgb(kExpiredText);
    }
    return palette().color(selected ? QPalette::HighlightedText : QPalette::Text);
}

QColor LimitList::backgroundColour(bool selected) const {
    if (!selected) {
        return palette().color(QPalette::Base);
    }
    // A selected row in a list without the focus is drawn on the button colour instead of the
    // highlight.
    return palette().color(hasFocus() ? QPalette::Highlight : QPalette::Button);
}

}  // namespace chat
