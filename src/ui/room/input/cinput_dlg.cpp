/*
 * Builds the input bar and runs its send path. The constructor makes the label, the addressee
 * selector, the input box and the strip buttons, wires the buttons to the bar's signals and slots,
 * and lays them out. setRoomRoles works out the staff flags again, and the buttons shown follow
 * from them. send asks the SpeakingRules for a decision and shows any refusal through the message
 * port. Only on a Send verdict does it hand the box's content to the context's send step, clearing
 * the box when that step reports success. Several steps check a QPointer first, because modal
 * loops may destroy the bar.
 */
#include "ui/room/input/cinput_dlg.h"

#include <QCursor>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <algorithm>
#include <cstdint>

#include "storage/user_config.h"
#include "ui/prompts/qt_message_box_port.h"
#include "ui/room/input/font_choice.h"
#include "ui/ui_look.h"
#include "util/widgets/modal_window.h"

namespace chat {

namespace {

constexpr int kButtonWidth = 59;
constexpr int kQuickRepliesWidth = 12;
constexpr int kGlyphWidth = 16;  // the glyph at the left of each wide strip
constexpr QRect kToLabel{4, CInputDlg::kButtonTop, 14, 22};
constexpr QRect kAddresseeArea{20, CInputDlg::kButtonTop, 110, 22};
constexpr int kFontButtonLeft = 134;

// The box's limit for the room's max characters; below 2 the box keeps its own limit (a limit of
// 0 means the control's default to the edit control).
int roomCharacterLimit(uint32_t maxCharacters) {
    // After the minus one, a room value of 0 or 1 would leave a limit of 0 or less, so the box's
    // own limit is kept. For example, 200 gives 199, and a value past INT32_MAX is clamped to it.
    if (maxCharacters < 2) {
        return InputBox::kBoxLimit;
    }
    return static_cast<int>(std::min<uint32_t>(maxCharacters - 1, INT32_MAX));
}

}  // namespace

// ownMessages_ is declared before messages_, so it is built first and messages_ can point at it
// when the context gives no port. rules_ reads context_, which already holds the moved-in context.
CInputDlg::CInputDlg(InputDlgContext context, QWidget* parent)
    : QWidget(parent),
      context_(std::move(context)),
      ownMessages_(context_.messages == nullptr ? std::make_unique<QtMessageBoxPort>() : nullptr),
      messages_(context_.messages != nullptr ? context_.messages : ownMessages_.get()),
      rules_(context_.roomId, context_.accountLevel, context_.roomRoleBits,
             context_.clock ? context_.clock
                            : SpeakingRules::Clock(SpeakingRules::systemMilliseconds)),
      addressee_(new QComboBox(this)),
      box_(new InputBox(this)) {
    ui::ensureUiResources();
    setFont(ui::songFont(9));
    auto* to = new QLabel(QStringLiteral("对"), this);
    to->setGeometry(kToLabel);
    to->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    // The object names are the control ids written as numbers, so each control can be found by its
    // id.
    box_->setObjectName(QString::number(kInputBoxId));
    addressee_->setObjectName(QString::number(kAddresseeId));

    if (context_.config != nullptr) {
        UserConfig* config = context_.config;
        // The lambda captures the config pointer and is called at each key press, so a changed
        // send key takes effect at once.
        box_->setSendKeySource([config] { return config->sendKey(); });
        box_->setDefaultStyle(config->myTextStyle());
    }
    connect(box_, &InputBox::sendRequested, this, &CInputDlg::send);
    connect(box_, &InputBox::fontRequested, this, &CInputDlg::chooseFont);

    addressee_->setGeometry(kAddresseeArea);
    // This entry carries kEverybody (-1), which removeAddressee and clearAddressee look up to go
    // back to it.
    addressee_->addItem(QStringLiteral("所有人"), kEverybody);
    addressee_->setCurrentIndex(0);
    // In a private room the selector stays disabled, and chooseAddressee leaves it on this entry
    // as well.
    addressee_->setEnabled(!context_.privateRoom);
    // activated fires only on the user's choice, not on setCurrentIndex, so selections made in
    // code do not move the focus.
    connect(addressee_, &QComboBox::activated, this, [this] { box_->setFocus(); });

    addButton(kFontButtonId, "字体", "font", kButtonWidth);
    addButton(kEmoticonButtonId, "表情", "emoticon", kButtonWidth);
    addButton(kPictureButtonId, "图片", "picture", kButtonWidth);
    addButton(kScreenshotButtonId, "截屏", "screenshot", kButtonWidth);
    addButton(kSettingsButtonId, "设置", "settings", kButtonWidth);
    addButton(kRoomMenuButtonId, "System", "system", kButtonWidth);
    addButton(kSendButtonId, "发送", "send", kButtonWidth);
    // addButton gives the glyph band only to buttons wider than kQuickRepliesWidth, so this button
    // alone has none.
    addButton(kQuickRepliesButtonId, "↓", "quick_replies", kQuickRepliesWidth);

    // Screenshots come with the screen capturer; until then the button only shows where the
    // room allows it.
    button(kScreenshotButtonId)->setEnabled(false);

    connect(button(kFontButtonId), &QAbstractButton::clicked, this, &CInputDlg::chooseFont);
    // The picker and the settings sheet run modal loops, in which the room may close.
    const auto requestThenFocus = [this](void (CInputDlg::*request)()) {
        return [this, request] {
            // The pointer turns null if the bar is destroyed while the signal's handlers run; the
            // focus step is then skipped.
            const QPointer<CInputDlg> alive(this);
            emit(this->*request)();
            if (alive) {
                box_->setFocus();
            }
        };
    };
    connect(button(kPictureButtonId), &QAbstractButton::clicked, this,
            requestThenFocus(&CInputDlg::pictureRequested));
    connect(button(kSettingsButtonId), &QAbstractButton::clicked, this,
            requestThenFocus(&CInputDlg::settingsRequested));
    connect(button(kRoomMenuButtonId), &QAbstractButton::clicked, this,
            [this] { emit roomMenuRequested(QCursor::pos()); });
    connect(button(kSendButtonId), &QAbstractButton::clicked, this,
            [this] { QMetaObject::invokeMethod(this, &CInputDlg::send, Qt::QueuedConnection); });
    connect(button(kQuickRepliesButtonId), &QAbstractButton::clicked, this, [this] {
        // The point is the button's top-left corner in screen coordinates.
        emit quickRepliesRequested(button(kQuickRepliesButtonId)->mapToGlobal(QPoint(0, 0)));
    });

    showButtonsForRoles();
    // A widget that is not yet shown may not get its resize event at once, so layoutControls is
    // called directly.
    resize(500, 120);
    layoutControls();
}

void CInputDlg::setRoomRoles(uint32_t roomRoleBits) {
    context_.roomRoleBits = roomRoleBits;
    // The staff flags come from both the account level and the new room bits, and the buttons
    // shown depend on them, so they are worked out before the layout.
    rules_.setStaff(staffFlagsOf(context_.accountLevel, roomRoleBits));
    showButtonsForRoles();
    layoutControls();
}

void CInputDlg::showButtonsForRoles() {
    const BarButtons shown = barButtonsFor(context_.roomId, context_.privateRoom,
                                           context_.roomAttributes, rules_.staff());
    placeLeftGroup(shown);
    // The room menu button belongs to the right group, which keeps its place whether the button is
    // visible or not.
    button(kRoomMenuButtonId)->setVisible(shown.roomMenu);
}

void CInputDlg::addButton(Control id, const char* caption, const char* strip, int width) {
    // Each strip's image is the resource ":/ui/input_bar/<strip>.png"; buttons_ keeps the button
    // under its id for button().
    const QString path = QStringLiteral(":/ui/input_bar/%1.png").arg(QLatin1String(strip));
    auto* made = new StripButton(QString::fromUtf8(caption), path, width,
                                 width > kQuickRepliesWidth ? kGlyphWidth : 0, this);
    made->setObjectName(QString::number(id));
    buttons_[id] = made;
}

StripButton* CInputDlg::button(int controlId) const {
    const auto found = buttons_.find(controlId);
    return found != buttons_.end() ? found->second : nullptr;
}

void CInputDlg::placeLeftGroup(const BarButtons& shown) {
    // Buttons are laid out from left to right starting at x = 134. Hidden ones are still moved but
    // take no space, so the next visible one closes the gap. For example, with picture and
    // screenshot hidden and 59-wide buttons, font sits at 134 and settings at 134 + 59 + 2 = 195.
    int x = kFontButtonLeft;
    const auto place = [&](int id, bool visible) {
        StripButton* placed = button(id);
        placed->move(x, kButtonTop);
        placed->setVisible(visible);
        if (visible) {
            x += placed->width() + kGap;
        }
    };
    place(kFontButtonId, true);
    // The emoticon button is always hidden here.
    place(kEmoticonButtonId, false);
    place(kPictureButtonId, shown.picture);
    place(kScreenshotButtonId, shown.screenshot);
    place(kSettingsButtonId, true);
}

void CInputDlg::placeRightGroup() {
    // The right group is laid out from the right edge leftwards, kGap apart, visible or not. For
    // example, at width 500, quick replies sits at 498 - 12 = 486, send at 484 - 59 = 425 and the
    // room menu at 423 - 59 = 364.
    int x = width() - kGap;
    for (const int id : {kQuickRepliesButtonId, kSendButtonId, kRoomMenuButtonId}) {
        StripButton* placed = button(id);
        x -= placed->width();
        placed->move(x, kButtonTop);
        x -= kGap;
    }
}

void CInputDlg::layoutControls() {
    placeRightGroup();
    // The box fills the bar below kBoxTop with a one-pixel margin for the frame; std::max keeps a
    // tiny bar from giving negative sizes. For example, 500x120 gives (1, 30, 498, 89).
    box_->setGeometry(1, kBoxTop, std::max(0, width() - 2), std::max(0, height() - kBoxTop - 1));
}

void CInputDlg::resizeEvent(QResizeEvent* event) {
    layoutControls();
    QWidget::resizeEvent(event);
}

void CInputDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgb(kBackground));
    painter.setPen(QColor::fromRgb(kBoxFrame));
    // With the box at (1, 30, 498, 89), the adjusted rectangle is (0, 29, 499, 90). A one-pixel
    // drawRect outline runs one pixel past the width and height, covering x 0 and 499 and y 29 and
    // 119, just around the box.
    painter.drawRect(box_->geometry().adjusted(-1, -1, 0, 0));
}

void CInputDlg::chooseAddressee(int32_t chatterId, const QString& nickname) {
    if (!context_.privateRoom) {
        // Entries are looked up by their item data, so a chatter already listed is selected again
        // rather than added twice; the nickname is used only for a new entry.
        int index = addressee_->findData(chatterId);
        if (index < 0) {
            addressee_->addItem(nickname, chatterId);
            index = addressee_->count() - 1;
        }
        addressee_->setCurrentIndex(index);
    }
    box_->setFocus();
}

std::optional<int32_t> CInputDlg::selectedAddressee() const {
    if (addressee_->currentIndex() < 0) {
        return std::nullopt;
    }
    return addressee_->currentData().toInt();
}

void CInputDlg::removeAddressee(int32_t chatterId) {
    const int index = addressee_->findData(chatterId);
    if (index < 0) {
        return;
    }
    const bool wasSelected = index == addressee_->currentIndex();
    addressee_->removeItem(index);
    // The next entry would take the selection: a whisper would reach somebody else.
    if (wasSelected) {
        addressee_->setCurrentIndex(addressee_->findData(kEverybody));
    }
}

void CInputDlg::clearAddressee() {
    addressee_->setCurrentIndex(addressee_->findData(kEverybody));
}

void CInputDlg::applyRoomSettings(const RoomSettingBlock& settings, bool limitInputLength) {
    rules_.applySettings(settings);
    // The rules always take the new settings; the box's limit changes only when asked.
    if (limitInputLength) {
        box_->setCharacterLimit(roomCharacterLimit(settings.maxCharacters));
    }
}

void CInputDlg::greet(const QString& nickname) {
    clearAddressee();
    // The greeting goes after whatever is already typed, and insertLimited cuts it to the room
    // that is left; its "\r\n" becomes one paragraph break.
    box_->moveCursor(QTextCursor::End);
    box_->insertLimited(nickname + QStringLiteral(" 您好:\r\n"));
    box_->setFocus();
}

void CInputDlg::send() {
    box_->setFocus();
    // The verification dialog, a refusal and the send step's own messages run modal loops, in
    // which the room may close and take this bar with it.
    const QPointer<CInputDlg> alive(this);
    const SpeakingRules::Verifier verify =
        context_.verifyFirstSpeech ? context_.verifyFirstSpeech : [] { return true; };
    const SendDecision decision = rules_.check(box_->shape(), verify);
    // A refusal is shown whenever the decision carries one, whatever its verdict; alive is checked
    // because the verifier may have run a modal loop.
    if (decision.refusal && alive) {
        showRefusal(*decision.refusal);
    }
    // Nothing is sent if the bar was destroyed during those loops, if the rules did not say Send,
    // or if there is no send step.
    if (!alive || decision.verdict != SendVerdict::Send || !context_.send) {
        return;
    }
    const bool sent = context_.send(box_->content());
    // When the send step reports failure, the box keeps its content; alive is checked again
    // because the send step may show message boxes.
    if (sent && alive) {
        box_->clearBox();
        box_->setFocus();
    }
}

void CInputDlg::showRefusal(const Refusal& refusal) {
    messages_->showMessage(refusal.text, refusal.caption, refusal.icon);
}

void CInputDlg::chooseFont() {
    // Without a config the dialog starts from the default style.
    const TextStyle start =
        context_.config != nullptr ? context_.config->myTextStyle() : defaultTextStyle();
    tekna::ModalWindow<FontChoiceDialog> dialog(
        new FontChoiceDialog(start, context_.accountLevel, *messages_, this));
    const std::optional<int> result = dialog.exec(this);
    // Without a result nothing more is done, not even the focus step.
    if (!result) {
        return;
    }
    // Only acceptance changes the style; a cancel still gives the focus back to the box.
    if (*result == QDialog::Accepted) {
        applyChosenStyle(dialog->style());
    }
    box_->setFocus();
}

void CInputDlg::applyChosenStyle(const TextStyle& style) {
    // styleChanged receives the style as chosen, while the config and the box get styleToStore's
    // version for the account level. The box's default always follows the stored version.
    const TextStyle stored = styleToStore(style, context_.accountLevel);
    if (context_.styleChanged) {
        context_.styleChanged(style);
    } else if (context_.config != nullptr) {
        context_.config->setMyTextStyle(stored);
    }
    box_->setDefaultStyle(stored);
}

}  // namespace chat
