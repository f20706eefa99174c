#pragma once
// LimitList: one of the room limits window's three lists. A report list with full-row, single
// selection whose rows are drawn by the window: the window's colour behind unselected rows, the
// highlight behind the selected row while the list has the focus and the button face when it has
// not, and the text of a restriction whose end has passed in pure red.
#include <QTreeWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "admin/room_limit_rows.h"

namespace chat {

class LimitList : public QTreeWidget {
    Q_OBJECT

  public:
    static constexpr QRgb kExpiredText = 0xFFFF0000;

    // Column headers and widths in pixels.
    using Column = std::pair<const char*, int>;
    explicit LimitList(const std::vector<Column>& columns, QWidget* parent = nullptr);

    // The current time in seconds since 1970 (the clock by default).
    void setClock(std::function<int64_t()> now) { now_ = std::move(now); }

    void setRows(std::vector<LimitRow> rows);
    // The selected row: exactly one row is selected, or none.
    std::optional<LimitRow> selectedRow() const;
    bool expired(int row) const;
    // The colours a row is drawn with now.
    QColor textColour(int row, bool selected) const;
    QColor backgroundColour(bool selected) const;

  private:
    class RowDelegate;

    std::vector<LimitRow> rows_;
    std::function<int64_t()> now_;
};

}  // namespace chat
