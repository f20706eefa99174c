/*
 * Builds the history viewer: a read-only chat box above a row of four page buttons and a
 * "current/total" label. The constructor counts the matching records once to fix the page count,
 * then draws the last page. Each button calls goTo, which clamps the target page into
 * 1..pageCount_ and passes it to showPage. showPage fetches that page's slice from the record
 * store and renders it, so the page count stays as counted while every draw reads the store anew.
 */
#include "ui/dialogs/his_chat.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "content/history_layout.h"
#include "content/widgets/chat_box.h"
#include "content/widgets/chat_box_history.h"
#include "storage/chat_record_file.h"
#include "util/wire_text.h"

namespace chat {

namespace {

constexpr QSize kInitialSize{560, 460};
constexpr QSize kMinimumSize{360, 240};
constexpr QSize kButtonSize{60, 22};
constexpr int kSpacing = 6;

// Pairs each page command with its caption, so the constructor can build the button row in one
// loop.
struct ButtonLook {
    CHisChat::PageCommand command;
    const char* text;
};

// This order is the left-to-right order of the buttons; buttons_ is indexed by command id through
// buttonIndex, not by this order.
constexpr ButtonLook kButtons[] = {{CHisChat::PageCommand::First, "首页"},
                                   {CHisChat::PageCommand::Previous, "上页"},
                                   {CHisChat::PageCommand::Next, "下页"},
                                   {CHisChat::PageCommand::Last, "尾页"}};

// Gives the command's distance from First, e.g. First 1063 → 0 and Last 1066 → 3. This relies on
// the four ids being consecutive.
size_t buttonIndex(CHisChat::PageCommand command) {
    return static_cast<size_t>(static_cast<int>(command) -
                               static_cast<int>(CHisChat::PageCommand::First));
}

// Cuts the filter to the length gbkPrefixLength gives for a limit of kMaxFilterBytes, so that it
// compares against accounts as the record store keeps them.
std::string cutFilter(std::string filter) {
    filter.resize(gbkPrefixLength(filter, CHisChat::kMaxFilterBytes));
    return filter;
}

}  // namespace

CHisChat::CHisChat(const ChatRecordFile& records, std::string gbkAccountFilter, QWidget* owner)
    : CDialogX(owner, FrameStyle{.cutCorners = true}),
      records_(records),
      accountFilter_(cutFilter(std::move(gbkAccountFilter))),
      recordBox_(new ChatBox(this)),
      pageText_(new QLabel(this)) {
    // The viewer frees itself when closed, so anything that holds it must use a guarded pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setCaption(QString::fromUtf8(kCaption));
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor::fromRgb(kBackground));
    setPalette(background);

    // The box only displays stored records: no typing and no context menu.
    recordBox_->setReadOnly(true);
    recordBox_->setContextMenuEnabled(false);

    QPalette textLook = pageText_->palette();
    textLook.setColor(QPalette::WindowText, Qt::black);
    pageText_->setPalette(textLook);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(kSpacing);
    buttonRow->addStretch();
    for (const ButtonLook& look : kButtons) {
        auto* pageButton = new vexa::CButtonX(QString::fromUtf8(look.text), this);
        pageButton->setFixedSize(kButtonSize);
        pageButton->setAutoDefault(false);
        // Copied into the lambda so each button's click carries its own command.
        const PageCommand command = look.command;
        connect(pageButton, &QPushButton::clicked, this, [this, command] { goTo(command); });
        buttons_[buttonIndex(command)] = pageButton;
        buttonRow->addWidget(pageButton);
    }
    buttonRow->addSpacing(kSpacing);
    buttonRow->addWidget(pageText_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kSpacing, kSpacing, kSpacing, kSpacing);
    column->setSpacing(kSpacing);
    column->addWidget(recordBox_, 1);
    column->addLayout(buttonRow);

    setMinimumSize(kMinimumSize);
    resize(kInitialSize);

    // Counted once here, e.g. 41 matching messages give 3 pages; records stored later are reached
    // only on pages within this count.
    pageCount_ = pageCountFor(records_.count(accountFilter_));
    // Opens on the last page, which holds the newest messages.
    showPage(pageCount_);
}

// Ceiling division by the page size of 20: 0 → 0, raised to 1; 20 → 1; 21 → 2. The floor of 1
// keeps page 1 a valid target even with no records.
int32_t CHisChat::pageCountFor(size_t matching) {
    const size_t pages = (matching + kHistoryPageSize - 1) / kHistoryPageSize;
    return static_cast<int32_t>(std::max<size_t>(pages, 1));
}

vexa::CButtonX& CHisChat::button(PageCommand command) const {
    return *buttons_[buttonIndex(command)];
}

void CHisChat::goTo(PageCommand command) {
    switch (command) {
        case PageCommand::First:
            showPage(1);
            break;
        case PageCommand::Previous:
            // On the first page, Previous redraws page 1.
            showPage(std::max(currentPage_ - 1, 1));
            break;
        case PageCommand::Next:
            // On the last page, Next redraws the same page.
            showPage(std::min(currentPage_ + 1, pageCount_));
            break;
        case PageCommand::Last:
            showPage(pageCount_);
            break;
    }
}

// firstNumberOnPage gives the 1-based number of the page's first message; minus one, it is the
// offset into the matching records. The store is asked for up to kHistoryPageSize messages from
// there.
void CHisChat::showPage(int32_t page) {
    currentPage_ = page;
    const int32_t firstNumber = firstNumberOnPage(page);
    const std::vector<StoredMessage> messages =
        records_.messages(accountFilter_, static_cast<size_t>(firstNumber - 1), kHistoryPageSize);
    renderHistoryPage(*recordBox_, messages, firstNumber);
    // For example, "3/3" on the newest of three pages.
    pageText_->setText(QStringLiteral("%1/%2").arg(currentPage_).arg(pageCount_));
}

}  // namespace chat
