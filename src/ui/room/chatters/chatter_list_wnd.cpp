/*
 * Shows a room's chatters as a sorted, owner-drawn list. chatters_ holds each record by id, and
 * rows_ maps the same ids to list items; each item carries the id and its column texts in two data
 * roles. Changes go through addChatter, removeChatter or replaceChatters, which keep both maps and
 * the row order in step and then notify the observers. RowDelegate hands painting back to
 * paintRow, which takes the icon, weight and colour from the record. Context menu choices act on
 * the selected row: some run here, and the rest leave as signals for the room page.
 */
#include "ui/room/chatters/chatter_list_wnd.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <numeric>

#include "admin/account_level.h"
#include "admin/chatter_order.h"
#include "client/chat_client.h"
#include "storage/user_config.h"
#include "ui/ui_look.h"

namespace chat {

namespace {

// The item data roles: the chatter id, and the column texts that paintRow draws.
constexpr int kIdRole = Qt::UserRole;
constexpr int kTextsRole = Qt::UserRole + 1;
const QColor kSelectionBand(214, 235, 214);
constexpr int kFontPoints = 9;
constexpr int kIconSize = 16;

QString toQString(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

// Customer service and room owners are drawn in bold; other roles differ only by colour.
bool drawnBold(uint32_t roleFlags) {
    return (roleFlags & (AccountLevel::kCustomerService | AccountLevel::kRoomOwner)) != 0;
}

}  // namespace

class ChatterListWnd::RowDelegate : public QStyledItemDelegate {
  public:
    explicit RowDelegate(ChatterListWnd& list) : QStyledItemDelegate(&list), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        list_.paintRow(*painter, option.rect, (option.state & QStyle::State_Selected) != 0,
                       index.row());
    }

    // The width is kTextLeft, the room for the icon, plus the widths of the shown columns. Because
    // the constructor sets uniform item sizes, this one hint serves every row.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        const auto& widths = kChatterColumnWidths;
        const size_t columns =
            list_.showsAddresses_ ? widths.size() : kChatterColumnsWithoutAddresses;
        return {std::accumulate(widths.begin(), widths.begin() + columns, kTextLeft), kRowHeight};
    }

  private:
    ChatterListWnd& list_;
};

ChatterListWnd::ChatterListWnd(ChatterListContext context, QWidget* parent)
    : QListWidget(parent),
      context_(std::move(context)),
      showsAddresses_(roleFacts().canViewAddresses()) {
    ui::ensureUiResources();
    // The order of these pixmaps must follow RowIcon, because paintRow indexes icons_ with it.
    icons_ = {QPixmap(QStringLiteral(":/ui/chatters/male.png")),
              QPixmap(QStringLiteral(":/ui/chatters/female.png")),
              QPixmap(QStringLiteral(":/ui/chatters/unknown.png")),
              QPixmap(QStringLiteral(":/ui/chatters/blocked.png"))};
    setFont(ui::songFont(kFontPoints));
    setItemDelegate(new RowDelegate(*this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
}

ChatterListWnd::~ChatterListWnd() = default;

uint32_t ChatterListWnd::localChatterId() const {
    return context_.client.ownRecord().chatterId;
}

RoomRoleFacts ChatterListWnd::roleFacts() const {
    const ChatterRecord* own = context_.client.ownRecordInRoom(context_.roomId);
    // A user not listed in the room counts with room flags 0.
    return RoomRoleFacts::of(context_.client.ownRecord().roleFlags, own ? own->roleFlags : 0,
                             context_.client.rights(), context_.roomId);
}

QListWidgetItem* ChatterListWnd::findRow(uint32_t chatterId) const {
    const auto found = rows_.find(chatterId);
    return found == rows_.end() ? nullptr : found->second;
}

void ChatterListWnd::setRow(QListWidgetItem& row, const ChatterRecord& chatter) const {
    QStringList texts;
    // The first column's text is also the item text. The full list, whose length depends on
    // showsAddresses_, is what gets drawn.
    for (const std::u16string& text : chatterColumnTexts(chatter, showsAddresses_)) {
        texts.append(toQString(text));
    }
    row.setText(texts.front());
    row.setData(kTextsRole, texts);
}

QListWidgetItem& ChatterListWnd::rowFor(const ChatterRecord& chatter) {
    // operator[] makes a null entry for a new id, which then gets a fresh item carrying the id.
    // That item is not in the list yet, so the caller places or adds it. An existing item only has
    // its texts rewritten.
    QListWidgetItem*& row = rows_[chatter.chatterId];
    if (row == nullptr) {
        row = new QListWidgetItem;
        row->setData(kIdRole, chatter.chatterId);
    }
    setRow(*row, chatter);
    return *row;
}

bool ChatterListWnd::sortsBefore(uint32_t a, uint32_t b) const {
    // The order is compareChatters over the stored records, given the user's own id.
    return compareChatters(a, b, localChatterId(), chatters_) < 0;
}

// A busy room changes its rows hundreds of times a second and holds up to 9999 of them, so one row
// moves to its place (found by halving) instead of the whole list being sorted again. Rows that
// compare equal keep their order, the new one after them, as a stable sort would have it.
void ChatterListWnd::placeRow(QListWidgetItem& row) {
    const uint32_t id = row.data(kIdRole).toUInt();
    const auto idAt = [this](int at) { return item(at)->data(kIdRole).toUInt(); };
    // A row already in the list stays put when both neighbours still sort correctly around it.
    // Example: rows A, B, D, with B updated so that it still falls between A and D, return here.
    int at = row.listWidget() == this ? this->row(&row) : -1;
    if (at >= 0) {
        const bool inPlace = (at == 0 || !sortsBefore(id, idAt(at - 1))) &&
                             (at + 1 == count() || !sortsBefore(idAt(at + 1), id));
        if (inPlace) {
            return;
        }
    }
    // Taking the item out loses its current and selected state, so both are kept and restored
    // after it is inserted again. NoUpdate restores the current item without touching the
    // selection.
    const bool current = currentItem() == &row;
    const bool selected = row.isSelected();
    if (at >= 0) {
        takeItem(at);
    }
    // This is an upper-bound search: low ends at the first row that the new row sorts before.
    // Example: orders A, B, B, C and a new B. Middle 2 (B) is not after it, so low becomes 3;
    // middle 3 (C) is, so high becomes 3, and the row goes in at 3, after both Bs.
    int low = 0;
    int high = count();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (sortsBefore(id, idAt(middle))) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    insertItem(low, &row);
    if (current) {
        setCurrentItem(&row, QItemSelectionModel::NoUpdate);
    }
    row.setSelected(selected);
}

void ChatterListWnd::notifyObservers() {
    // An observer may unregister itself while it is told.
    const std::vector<IObserver*> observers = observers_;
    for (IObserver* observer : observers) {
        observer->chatterListChanged(*this);
    }
}

void ChatterListWnd::addChatter(const ChatterRecord& chatter, bool /*shown*/) {
    // A known id has its record replaced and its row rewritten and moved; an unknown id gets a new
    // row.
    chatters_.insert_or_assign(chatter.chatterId, chatter);
    placeRow(rowFor(chatter));
    notifyObservers();
}

void ChatterListWnd::updateChatter(const ChatterRecord& chatter) {
    // Updates for chatters without a row are dropped, so an update never adds a chatter.
    if (findRow(chatter.chatterId) == nullptr) {
        return;
    }
    addChatter(chatter, true);
}

void ChatterListWnd::removeChatter(uint32_t chatterId) {
    // Deleting a QListWidgetItem removes it from the list. For an unknown id this deletes null and
    // the erasures do nothing, but the observers are still told.
    delete findRow(chatterId);
    rows_.erase(chatterId);
    chatters_.erase(chatterId);
    notifyObservers();
}

void ChatterListWnd::replaceChatters(const std::vector<ChatterRecord>& chatters,
                                     const std::vector<bool>& /*shown*/) {
    // clear() deletes the items, so rows_ is emptied with it and keeps no pointers to them.
    clear();
    rows_.clear();
    chatters_.clear();
    std::vector<uint32_t> order;
    for (const ChatterRecord& chatter : chatters) {
        // Of two records with one id the first stays, as in the room's chatter map.
        if (chatters_.emplace(chatter.chatterId, chatter).second) {
            order.push_back(chatter.chatterId);
        }
    }
    // The rows are sorted once and appended in that order, instead of each being placed through
    // placeRow.
    std::ranges::stable_sort(order, [this](uint32_t a, uint32_t b) { return sortsBefore(a, b); });
    for (const uint32_t id : order) {
        addItem(&rowFor(chatters_.at(id)));
    }
    notifyObservers();
}

void ChatterListWnd::refreshRoles() {
    // The columns change only when address visibility changes. When it flips, each row with a
    // record has its texts rebuilt and the view is repainted, which also picks up the delegate's
    // new width.
    const bool shows = roleFacts().canViewAddresses();
    if (shows == showsAddresses_) {
        return;
    }
    showsAddresses_ = shows;
    for (int row = 0; row < count(); ++row) {
        const auto found = chatters_.find(item(row)->data(kIdRole).toUInt());
        if (found != chatters_.end()) {
            setRow(*item(row), found->second);
        }
    }
    viewport()->update();
}

void ChatterListWnd::addObserver(IObserver& observer) {
    // Registering an observer twice has no effect; removeObserver drops it wherever it is.
    if (std::ranges::find(observers_, &observer) == observers_.end()) {
        observers_.push_back(&observer);
    }
}

void ChatterListWnd::removeObserver(IObserver& observer) {
    std::erase(observers_, &observer);
}

std::vector<uint32_t> ChatterListWnd::rowIds() const {
    std::vector<uint32_t> ids;
    for (int row = 0; row < count(); ++row) {
        ids.push_back(item(row)->data(kIdRole).toUInt());
    }
    return ids;
}

QStringList ChatterListWnd::rowTexts(int row) const {
    const QListWidgetItem* rowItem = item(row);
    return rowItem ? rowItem->data(kTextsRole).toStringList() : QStringList{};
}

const ChatterRecord* ChatterListWnd::chatter(uint32_t chatterId) const {
    const auto found = chatters_.find(chatterId);
    return found == chatters_.end() ? nullptr : &found->second;
}

ChatterListWnd::RowIcon ChatterListWnd::rowIcon(int row) const {
    const QListWidgetItem* rowItem = item(row);
    const ChatterRecord* record = rowItem ? chatter(rowItem->data(kIdRole).toUInt()) : nullptr;
    // A row with no record shows the not-told icon.
    if (record == nullptr) {
        return RowIcon::SexNotTold;
    }
    // The user's own row never shows as black-listed, even when its account is on the list.
    if (record->chatterId != localChatterId() && context_.config.isBlackListed(record->account)) {
        return RowIcon::BlackListed;
    }
    return static_cast<RowIcon>(sexImageIndex(record->sex));
}

void ChatterListWnd::paintRow(QPainter& painter, const QRect& rect, bool selected, int row) const {
    painter.fillRect(rect, palette().base());
    if (selected) {
        // The selection band starts after kTextLeft, so the icon column keeps the base colour.
        painter.fillRect(rect.adjusted(kTextLeft, 0, 0, 0), kSelectionBand);
    }
    const QPixmap& icon = icons_[static_cast<size_t>(rowIcon(row))];
    // The icon is centred vertically: in a row 20 high it starts 2 pixels down.
    painter.drawPixmap(rect.left() + 1, rect.top() + (rect.height() - kIconSize) / 2, kIconSize,
                       kIconSize, icon);

    const ChatterRecord* record = chatter(item(row)->data(kIdRole).toUInt());
    // A row without a record uses flags 0 for its weight and colour.
    const uint32_t flags = record ? record->roleFlags : 0;
    QFont rowFont = font();
    rowFont.setBold(drawnBold(flags));
    painter.setFont(rowFont);
    const RoleColour colour = roleColour(flags);
    painter.setPen(QColor(colour.red, colour.green, colour.blue));

    int left = rect.left() + kTextLeft;
    const QStringList texts = rowTexts(row);
    // Columns are drawn left to right, each clipped to its width from kChatterColumnWidths; how
    // many are drawn follows the stored texts.
    for (qsizetype column = 0; column < texts.size(); ++column) {
        const int width = kChatterColumnWidths[static_cast<size_t>(column)];
        painter.drawText(QRect(left, rect.top(), width, rect.height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, texts[column]);
        left += width;
    }
}

std::optional<uint32_t> ChatterListWnd::selectedChatter() const {
    const QList<QListWidgetItem*> selected = selectedItems();
    if (selected.isEmpty()) {
        return std::nullopt;
    }
    // The list allows a single selection, so the first selected item is the only one.
    return selected.front()->data(kIdRole).toUInt();
}

bool ChatterListWnd::selectChatter(uint32_t chatterId) {
    QListWidgetItem* row = findRow(chatterId);
    if (row == nullptr) {
        return false;
    }
    // Making the row current also selects it, and runCommand relies on that selection.
    setCurrentItem(row);
    scrollToItem(row);
    return true;
}

tekna::ModalWindow<QMenu> ChatterListWnd::contextMenuFor(uint32_t chatterId) {
    // The chatter is selected first because runCommand acts on the selection, not on an id; an
    // unknown id gives no menu.
    if (!selectChatter(chatterId)) {
        return {};
    }
    const ChatterRecord& record = chatters_.at(chatterId);
    const ClickedChatter clicked{record.roleFlags, chatterId == localChatterId(),
                                 context_.config.isBlackListed(record.account), record.account,
                                 record.nickname};
    const std::vector<MenuItem> items = chatterMenu(roleFacts(), clicked, context_.privateRoom);
    // An empty item list gives no menu at all. Otherwise each id goes into the action data, which
    // openMenuFor reads back.
    if (items.empty()) {
        return {};
    }
    tekna::ModalWindow<QMenu> menu(new QMenu(this));
    for (const MenuItem& entry : items) {
        if (entry.isSeparator()) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(
            QString::fromUtf8(entry.text.data(), static_cast<qsizetype>(entry.text.size())));
        action->setData(entry.id);
        action->setEnabled(!entry.greyed);
    }
    return menu;
}

void ChatterListWnd::openMenuFor(uint32_t chatterId, QPoint globalPos) {
    if (tekna::ModalWindow<QMenu> menu = contextMenuFor(chatterId)) {
        if (const QAction* chosen = menu.exec(globalPos, this)) {
            runCommand(chosen->data().toInt());
        }
    }
}

void ChatterListWnd::contextMenuEvent(QContextMenuEvent* event) {
    // A right click on a row makes that row current; one on empty space opens the menu for the row
    // already selected, if there is one.
    if (QListWidgetItem* row = itemAt(event->pos())) {
        setCurrentItem(row);
    }
    if (const std::optional<uint32_t> selected = selectedChatter()) {
        openMenuFor(*selected, event->globalPos());
    }
}

void ChatterListWnd::runCommand(int command) {
    const std::optional<uint32_t> selected = selectedChatter();
    const ChatterRecord* record = selected ? chatter(*selected) : nullptr;
    if (record == nullptr) {
        return;
    }
    // Filtering, both histories and the VIP gift are not checked against the roles here. Private
    // chat and the administration commands pass mayRunChatterCommand first, and unknown commands
    // do nothing.
    const SelectedChatter target{record->chatterId == localChatterId(), record->roleFlags};
    switch (command) {
        case MenuCommand::kFilterChatter:
            toggleFilter(*record);
            return;
        case MenuCommand::kPrivateChat:
            if (mayRunChatterCommand(command, roleFacts(), target)) {
                context_.client.requestPrivateChat(record->chatterId, context_.roomId);
            }
            return;
        case MenuCommand::kChatterHistory:
            emit historyRequested(record->account);
            return;
        case MenuCommand::kRoomHistory:
            emit roomHistoryRequested();
            return;
        case MenuCommand::kVipGift:
            emit adminCommandRequested(command, record->chatterId);
            return;
        case MenuCommand::kKick:
        case MenuCommand::kMute:
        case MenuCommand::kDetails:
        case MenuCommand::kRightsManagement:
        case MenuCommand::kResetNickName:
        case MenuCommand::kRandomVip:
            if (mayRunChatterCommand(command, roleFacts(), target)) {
                emit adminCommandRequested(command, record->chatterId);
            }
            return;
        default:
            return;
    }
}

void ChatterListWnd::toggleFilter(const ChatterRecord& chatter) {
    UserConfig& config = context_.config;
    // The black list is keyed by account and toggled: a listed account is removed and an unlisted
    // one is added. A system line tells which happened when that callback is set.
    const bool hide = !config.isBlackListed(chatter.account);
    if (hide) {
        config.addToBlackList(chatter.account);
    } else {
        config.removeFromBlackList(chatter.account);
    }
    if (context_.showSystemLine) {
        context_.showSystemLine(hide ? hiddenChatterNotice(chatter.nickname)
                                     : shownChatterNotice(chatter.nickname));
    }
    // The repaint switches the row's icon to or from the black-listed one.
    viewport()->update();
}

void ChatterListWnd::chooseAsAddressee(uint32_t chatterId) {
    const ChatterRecord* record = chatter(chatterId);
    // The user's own row and unknown ids are never chosen as addressee, but the input still gets
    // the focus when that callback is set.
    if (record != nullptr && chatterId != localChatterId() && context_.chooseAddressee) {
        context_.chooseAddressee(static_cast<int32_t>(chatterId), toQString(record->nickname));
    }
    if (context_.focusInput) {
        context_.focusInput();
    }
}

}  // namespace chat
