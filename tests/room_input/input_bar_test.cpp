/*
 * Tests the room input bar CInputDlg and its InputBox. They cover which key sends or breaks the
 * line, when a send is refused or kept, how the box content is described and limited, the context
 * menu, the addressee list, the button layout, link marking and reserved font styles. Each bar
 * comes from makeBar, whose context routes sends, style changes and shown messages into fixture
 * fields and reads the time from now. A test therefore steps now forward to get past the send
 * interval, and sets sendSucceeds to make a send fail. Free functions such as inputKeyAction and
 * fontChoiceRefusal are also checked directly against tables of cases.
 */
#include <gtest/gtest.h>

#include "support/recording_messages.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QImageWriter>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "admin/account_level.h"
#include "content/widgets/picture_embedding.h"
#include "ui/room/input/cinput_dlg.h"
#include "ui/room/input/font_choice.h"
#include "ui/room/input/input_box.h"

namespace chat {
namespace {

using namespace AccountLevel;

using test::RecordingMessages;
using test::ShownMessage;

// Encodes the image as PNG into an in-memory buffer and returns the bytes, which serve as picture
// input for embedPictureBytes.
QByteArray pngOf(const QImage& image) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return buffer.data();
}

// A small solid image, used both as PNG bytes and as a clipboard bitmap.
QImage redSquare() {
    QImage image(6, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    return image;
}

// A bar of room 9 with a clock the test moves, recording what it sends and shows.
class InputBarTest : public ::testing::Test {
  protected:
    // The defaults give an account of level 0 in public room 9 with no attributes and no room
    // role; the layout cases vary these to show or hide buttons.
    std::unique_ptr<CInputDlg> makeBar(uint32_t accountLevel = 0, bool privateRoom = false,
                                       uint32_t attributes = 0, uint32_t roomBits = 0,
                                       int32_t roomId = 9) {
        InputDlgContext context;
        context.roomId = roomId;
        context.privateRoom = privateRoom;
        context.roomAttributes = attributes;
        context.accountLevel = accountLevel;
        context.roomRoleBits = roomBits;
        // send records every content it is handed and returns sendSucceeds, so a test can see that
        // a failed step was still attempted.
        context.send = [this](const InputBoxContent& content) {
            sent.push_back(content);
            return sendSucceeds;
        };
        context.styleChanged = [this](const TextStyle& style) { styles.push_back(style); };
        context.messages = &messages;
        // The bar reads the time only through this clock, so each test decides how much time has
        // passed between steps.
        context.clock = [this] { return now; };
        auto bar = std::make_unique<CInputDlg>(std::move(context));
        bar->resize(600, 120);
        return bar;
    }

    // Joins the text runs of the content and drops picture objects, so "ab", a picture and "c"
    // give "abc".
    static std::u16string onlyText(const InputBoxContent& content) {
        std::u16string text;
        for (const InputPiece& piece : content) {
            if (const auto* run = std::get_if<std::u16string>(&piece)) {
                text += *run;
            }
        }
        return text;
    }

    // The bar is built at this time; in the interval test a send 500 later is refused and one 1000
    // later goes through.
    uint32_t now = 100'000;
    bool sendSucceeds = true;
    std::vector<InputBoxContent> sent;
    std::vector<TextStyle> styles;
    RecordingMessages messages;
};

struct KeyCase {
    const char* name;
    uint32_t sendKey;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    InputKeyAction action;
};

// Lets gtest print a case by its name in failure output.
void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.name;
}

class InputKeyCases : public ::testing::TestWithParam<KeyCase> {};

TEST_P(InputKeyCases, FollowTheSendKeySetting) {
    const KeyCase& c = GetParam();
    // inputKeyAction decides from the key, its modifiers and the send-key setting alone, with no
    // widget involved.
    EXPECT_EQ(inputKeyAction(c.key, c.modifiers, c.sendKey), c.action);
}

using enum InputKeyAction;
const Qt::KeyboardModifiers kNone = Qt::NoModifier;
const Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
const Qt::KeyboardModifiers kAlt = Qt::AltModifier;

// The cases use the send-key values as their names label them: 1 and 5 for Enter mode, 2 and 6 for
// Ctrl mode, and only 6 of these lets Alt+S send. With Ctrl and Alt held together S never sends,
// and Ctrl+V is Paste whatever the setting.
INSTANTIATE_TEST_SUITE_P(
    InputBox, InputKeyCases,
    ::testing::Values(
        KeyCase{"Enter mode: Enter sends", 5, Qt::Key_Return, kNone, Send},
        KeyCase{"Enter mode: keypad Enter sends", 1, Qt::Key_Enter, kNone, Send},
        KeyCase{"Enter mode: Shift+Enter sends", 1, Qt::Key_Return, Qt::ShiftModifier, Send},
        KeyCase{"Enter mode: Ctrl+Enter breaks the line", 1, Qt::Key_Return, kCtrl, LineBreak},
        KeyCase{"Ctrl mode: Enter breaks the line", 6, Qt::Key_Return, kNone, LineBreak},
        KeyCase{"Ctrl mode: Ctrl+Enter sends", 2, Qt::Key_Return, kCtrl, Send},
        KeyCase{"Alt+S sends when allowed", 6, Qt::Key_S, kAlt, Send},
        KeyCase{"Alt+S is a key when not allowed", 2, Qt::Key_S, kAlt, Default},
        KeyCase{"AltGr+S (Ctrl+Alt) does not send", 6, Qt::Key_S, kCtrl | kAlt, Default},
        KeyCase{"S alone is typed", 6, Qt::Key_S, kNone, Default},
        KeyCase{"Ctrl+V pastes", 6, Qt::Key_V, kCtrl, Paste},
        KeyCase{"V alone is typed", 6, Qt::Key_V, kNone, Default}));

TEST_F(InputBarTest, SendKeysSendOrBreakTheLineInBothModes) {
    const struct {
        const char* name;
        uint32_t sendKey;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool sends;
    } cases[] = {
        {"Ctrl mode, Enter", 6, Qt::Key_Return, kNone, false},
        {"Ctrl mode, Ctrl+Enter", 6, Qt::Key_Return, kCtrl, true},
        {"Ctrl mode, Alt+S", 6, Qt::Key_S, kAlt, true},
        {"Enter mode, Enter", 1, Qt::Key_Return, kNone, true},
        {"Enter mode, Ctrl+Enter", 1, Qt::Key_Return, kCtrl, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sent.clear();
        auto bar = makeBar();
        InputBox* box = bar->inputBox();
        // setSendKeySource replaces the setting the box reads, so the same bar can run both modes.
        box->setSendKeySource([&] { return c.sendKey; });
        QTest::keyClicks(box, "hi");
        // Moving the clock past the interval keeps an interval refusal from hiding what the key
        // did.
        now += 5000;
        QTest::keyClick(box, c.key, c.modifiers);
        if (c.sends) {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(onlyText(sent[0]), u"hi");
            EXPECT_EQ(box->length(), 0);
        } else {
            EXPECT_TRUE(sent.empty());
            // A line break is stored in the content as a single \r.
            EXPECT_EQ(onlyText(box->content()), u"hi\r");
        }
    }
}

TEST_F(InputBarTest, PictureButtonAsksForAPictureAndTheScreenshotButtonWaits) {
    // A customer-service account gets an enabled picture button; clicking it only emits
    // pictureRequested and leaves the screenshot button greyed.
    auto bar = makeBar(kCustomerService);
    QSignalSpy asked(bar.get(), &CInputDlg::pictureRequested);
    ASSERT_TRUE(bar->button(CInputDlg::kPictureButtonId)->isEnabled());
    bar->button(CInputDlg::kPictureButtonId)->click();
    EXPECT_EQ(asked.size(), 1);
    EXPECT_FALSE(bar->button(CInputDlg::kScreenshotButtonId)->isEnabled());
}

TEST_F(InputBarTest, SendButtonPostsTheSend) {
    auto bar = makeBar();
    bar->inputBox()->insertLimited(QStringLiteral("x"));
    now += 5000;
    bar->button(CInputDlg::kSendButtonId)->click();
    EXPECT_TRUE(sent.empty());  // posted, not yet run
    // Running the event queue delivers the posted send.
    QApplication::processEvents();
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(InputBarTest, IntervalRefusalShowsTheWarningAndKeepsTheText) {
    auto bar = makeBar();
    InputBox* box = bar->inputBox();
    box->insertLimited(QStringLiteral("早"));

    now += 500;  // right after entering the room
    bar->send();
    // The refusal shows exactly one warning and leaves the text in the box.
    EXPECT_TRUE(sent.empty());
    const ShownMessage tooFast{"您发言的速度过快，请稍后再试", tekna::MessageCaption::Warning,
                               tekna::MessageIcon::Warning};
    EXPECT_EQ(messages.shown, std::vector<ShownMessage>{tooFast});
    EXPECT_EQ(onlyText(box->content()), u"早");

    now += 500;  // 1000 ms after the bar was made: the refusal did not move the last send
    bar->send();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(box->length(), 0);
    EXPECT_EQ(messages.shown.size(), 1u);
}

TEST_F(InputBarTest, FailedSendStepKeepsTheBox) {
    auto bar = makeBar(kCustomerService);
    // With the send step failing, the content is still handed to send once, and the box keeps it
    // for another try.
    sendSucceeds = false;
    bar->inputBox()->insertLimited(QStringLiteral("again"));
    bar->send();
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_EQ(onlyText(bar->inputBox()->content()), u"again");
}

TEST_F(InputBarTest, EmptyBoxSendsNothing) {
    // Sending an empty box reaches neither the send callback nor the message recorder.
    auto bar = makeBar(kCustomerService);
    bar->send();
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(InputBarTest, PictureCountAndRefusalsComeFromEmbeddedObjects) {
    auto bar = makeBar();
    InputBox* box = bar->inputBox();
    box->insertLimited(QStringLiteral("看"));
    // embedPictureBytes adds each picture as an embedded object; pictureCount counts those objects
    // and ignores text.
    ASSERT_TRUE(embedPictureBytes(*box, pngOf(redSquare()), 0));
    ASSERT_TRUE(embedPictureBytes(*box, pngOf(redSquare()), 0));
    EXPECT_EQ(box->pictureCount(), 2u);
    now += 5000;
    // For this level-0 account two pictures are refused: the bar shows one message, sends nothing
    // and leaves both pictures in place.
    bar->send();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "发言内容中包含的图片数量过多");
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(box->pictureCount(), 2u);
}

TEST_F(InputBarTest, DescribesTheBoxInDocumentOrder) {
    auto bar = makeBar();
    InputBox* box = bar->inputBox();
    const QByteArray picture = pngOf(redSquare());
    // The CRLF pair becomes one \r in the content, so "ab\r\nx" reads back as "ab\rx".
    box->insertLimited(QStringLiteral("ab\r\nx"));
    ASSERT_TRUE(embedPictureBytes(*box, picture, 0));
    ASSERT_TRUE(embedPictureBytes(*box, picture, 0));
    box->insertLimited(QStringLiteral("c"));

    const InputBoxContent content = box->content();
    // Pieces follow document order: text, one object for each picture, then text again; adjacent
    // pictures stay separate pieces.
    ASSERT_EQ(content.size(), 4u);
    EXPECT_EQ(std::get<std::u16string>(content[0]), u"ab\rx");
    for (const size_t i : {1u, 2u}) {
        const auto& object = std::get<InputObject>(content[i]);
        // Each picture object carries tag 0xFFFF and exactly the PNG bytes that were embedded.
        EXPECT_EQ(object.tag, 0xFFFFu);
        EXPECT_EQ(object.pictureBytes, std::vector<uint8_t>(picture.begin(), picture.end()));
    }
    EXPECT_EQ(std::get<std::u16string>(content[3]), u"c");
    // shape is {true, 2} for text with two pictures, and {false, 1} for a lone picture.
    EXPECT_EQ(box->shape(), (MessageShape{true, 2}));

    box->clearBox();
    ASSERT_TRUE(embedPictureBytes(*box, picture, 0));
    EXPECT_EQ(box->content().size(), 1u);
    EXPECT_EQ(box->shape(), (MessageShape{false, 1}));
}

TEST_F(InputBarTest, PastesTextWithoutFormattingOrABitmapAsAPicture) {
    auto bar = makeBar();
    InputBox* box = bar->inputBox();
    // The clipboard takes ownership of this QMimeData.
    auto* formatted = new QMimeData;
    formatted->setHtml(QStringLiteral("<b><span style='color:#ff0000'>粗</span></b>"));
    formatted->setText(QStringLiteral("粗\r\n体"));
    QApplication::clipboard()->setMimeData(formatted);

    // Ctrl+V inserts only the plain text, with CRLF turned into \r, and none of the HTML's bold or
    // colour.
    QTest::keyClick(box, Qt::Key_V, kCtrl);
    EXPECT_EQ(onlyText(box->content()), u"粗\r体");
    QTextCursor first(box->document());
    // charFormat gives the format of the character before the cursor, so position 1 reads the
    // first character.
    first.setPosition(1);
    EXPECT_NE(first.charFormat().fontWeight(), QFont::Bold);
    EXPECT_NE(first.charFormat().foreground().color(), QColor(Qt::red));

    box->clearBox();
    QApplication::clipboard()->setImage(redSquare());
    // A clipboard bitmap is pasted as a picture object whose bytes start with FF D8, the JPEG
    // start-of-image marker.
    box->runCommand(InputBox::kPasteCommand);
    EXPECT_EQ(box->pictureCount(), 1u);
    const InputBoxContent content = box->content();
    ASSERT_EQ(content.size(), 1u);
    const auto* object = std::get_if<InputObject>(&content[0]);
    ASSERT_NE(object, nullptr);
    ASSERT_GE(object->pictureBytes.size(), 2u);
    EXPECT_EQ(object->pictureBytes[0], 0xFF) << "a pasted bitmap travels as JPEG";
    EXPECT_EQ(object->pictureBytes[1], 0xD8);
}

TEST_F(InputBarTest, ContextMenuGreysWhatCannotBeDone) {
    auto bar = makeBar();
    InputBox* box = bar->inputBox();
    // Builds a fresh menu on each call, since enabled states are set when the menu is made, and
    // finds the action whose data is the command id.
    const auto enabled = [&](int command) {
        const auto menu = box->makeContextMenu();
        for (QAction* action : menu->actions()) {
            if (action->data().toInt() == command) {
                return action->isEnabled();
            }
        }
        ADD_FAILURE() << "no command " << command;
        return false;
    };
    // With both the box and the clipboard empty, every command except Font is greyed.
    QApplication::clipboard()->clear();
    for (const int command :
         {InputBox::kCutCommand, InputBox::kCopyCommand, InputBox::kDeleteCommand,
          InputBox::kSelectAllCommand, InputBox::kPasteCommand}) {
        EXPECT_FALSE(enabled(command)) << command;
    }
    EXPECT_TRUE(enabled(InputBox::kFontCommand));

    box->insertLimited(QStringLiteral("abc"));
    // Text enables Select All, but Copy still needs a selection.
    EXPECT_TRUE(enabled(InputBox::kSelectAllCommand));
    EXPECT_FALSE(enabled(InputBox::kCopyCommand));
    box->selectAll();
    box->runCommand(InputBox::kCopyCommand);
    // After Copy the clipboard holds text, so Paste is enabled along with the commands that act on
    // the selection.
    for (const int command : {InputBox::kCutCommand, InputBox::kCopyCommand,
                              InputBox::kDeleteCommand, InputBox::kPasteCommand}) {
        EXPECT_TRUE(enabled(command)) << command;
    }
    box->runCommand(InputBox::kDeleteCommand);
    EXPECT_EQ(box->length(), 0);
}

TEST_F(InputBarTest, KeepsToTheCharacterLimit) {
    auto bar = makeBar();
    InputBox* box = bar->inputBox();
    // Before any room settings arrive, the box uses kBoxLimit.
    EXPECT_EQ(box->characterLimit(), InputBox::kBoxLimit);

    RoomSettingBlock settings = bar->speakingRules().settings();
    settings.maxCharacters = 5;
    // The second argument decides whether the room maximum applies; with false the limit stays at
    // kBoxLimit.
    bar->applyRoomSettings(settings, false);
    EXPECT_EQ(box->characterLimit(), InputBox::kBoxLimit) << "staff keep their limit";
    bar->applyRoomSettings(settings, true);
    // A room maximum of 5 becomes a box limit of 4, while the stored settings keep 5.
    EXPECT_EQ(box->characterLimit(), 4);
    EXPECT_EQ(bar->speakingRules().settings().maxCharacters, 5u);

    QTest::keyClicks(box, "abcdef");
    // Typing stops at four characters.
    EXPECT_EQ(onlyText(box->content()), u"abcd");
    box->clearBox();
    box->insertLimited(QStringLiteral("a\nbcdef"));
    // A newline counts as one character and becomes \r, so a, \r, b and c fill the four.
    EXPECT_EQ(onlyText(box->content()), u"a\rbc");
    box->clearBox();
    QTest::keyClicks(box, "ab");
    // Text committed by an input method is cut to the two characters still free.
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("一二三"));
    QApplication::sendEvent(box, &composed);
    EXPECT_EQ(onlyText(box->content()), u"ab一二") << "an input method's text is cut too";

    settings.maxCharacters = 0;
    // A room maximum of 0 brings back kBoxLimit.
    bar->applyRoomSettings(settings, true);
    EXPECT_EQ(box->characterLimit(), InputBox::kBoxLimit);
}

TEST_F(InputBarTest, AddresseeSelector) {
    auto bar = makeBar();
    // Entry 0 is everybody, which is reported as addressee -1.
    EXPECT_EQ(bar->addresseeSelector()->itemText(0), QStringLiteral("所有人"));
    EXPECT_EQ(bar->selectedAddressee(), -1);
    EXPECT_TRUE(bar->addresseeSelector()->isEnabled());

    bar->chooseAddressee(31, QStringLiteral("甲"));
    bar->chooseAddressee(32, QStringLiteral("乙"));
    // Choosing an id already in the list selects it without adding a row, so everybody, 31 and 32
    // make three.
    bar->chooseAddressee(31, QStringLiteral("甲"));
    EXPECT_EQ(bar->addresseeSelector()->count(), 3);
    EXPECT_EQ(bar->selectedAddressee(), 31);

    bar->removeAddressee(32);
    EXPECT_EQ(bar->selectedAddressee(), 31) << "another entry's removal keeps the selection";
    bar->removeAddressee(31);
    EXPECT_EQ(bar->selectedAddressee(), -1) << "a removed addressee does not pass the whisper on";

    bar->chooseAddressee(33, QStringLiteral("丙"));
    bar->inputBox()->insertLimited(QStringLiteral("x"));
    // greet resets the addressee to everybody and appends the name, a greeting and \r after the
    // text already typed.
    bar->greet(QStringLiteral("丙"));
    EXPECT_EQ(bar->selectedAddressee(), -1);
    EXPECT_EQ(onlyText(bar->inputBox()->content()), u"x丙 您好:\r");
}

TEST_F(InputBarTest, PrivateRoomKeepsTheSelectorOnEverybody) {
    auto bar = makeBar(0, true);
    // In a private room the selector is disabled, and chooseAddressee neither adds nor selects
    // anyone.
    EXPECT_FALSE(bar->addresseeSelector()->isEnabled());
    bar->chooseAddressee(31, QStringLiteral("甲"));
    EXPECT_EQ(bar->selectedAddressee(), -1);
    EXPECT_EQ(bar->addresseeSelector()->count(), 1);
}

TEST_F(InputBarTest, ShowsAndPlacesTheButtonsTheRoomAllows) {
    const struct {
        const char* name;
        uint32_t account;
        bool privateRoom;
        uint32_t attributes;
        uint32_t roomBits;
        int32_t roomId;
        bool picture, screenshot, roomMenu;
    } cases[] = {
        {"ordinary", 0, false, 0, 0, 9, false, false, false},
        {"room 1", 0, false, 0, 0, 1, false, true, false},
        {"picture room", 0, false, 0x08, 0, 9, true, true, false},
        {"private", kSystemAdmin, true, 0, 0, 700, true, true, false},
        {"customer service", kCustomerService, false, 0, 0, 9, true, true, false},
        {"owner", 0, false, 0, kRoomOwner, 9, true, true, true},
        {"administrator", 0, false, 0, kRoomAdmin, 9, true, true, true},
    };
    // Room 1, room attribute 0x08, a private room with a system administrator, customer service,
    // and the owner or admin room role each show some buttons the ordinary case hides; only the
    // two room roles show the room menu.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bar = makeBar(c.account, c.privateRoom, c.attributes, c.roomBits, c.roomId);
        const auto shown = [&](int id) { return !bar->button(id)->isHidden(); };
        EXPECT_EQ(shown(CInputDlg::kPictureButtonId), c.picture);
        EXPECT_EQ(shown(CInputDlg::kScreenshotButtonId), c.screenshot);
        EXPECT_EQ(shown(CInputDlg::kRoomMenuButtonId), c.roomMenu);
        for (const int always : {CInputDlg::kFontButtonId, CInputDlg::kSettingsButtonId,
                                 CInputDlg::kSendButtonId, CInputDlg::kQuickRepliesButtonId}) {
            EXPECT_TRUE(shown(always)) << always;
        }
        EXPECT_FALSE(shown(CInputDlg::kEmoticonButtonId));

        // The left group runs from the font button with 2-pixel gaps; hidden buttons take no
        // space.
        int x = bar->button(CInputDlg::kFontButtonId)->geometry().right() + 1 + CInputDlg::kGap;
        for (const int id : {CInputDlg::kPictureButtonId, CInputDlg::kScreenshotButtonId,
                             CInputDlg::kSettingsButtonId}) {
            if (shown(id)) {
                EXPECT_EQ(bar->button(id)->x(), x) << id;
                x += bar->button(id)->width() + CInputDlg::kGap;
            }
        }
    }
}

TEST_F(InputBarTest, LaysOutTheRightGroupAndTheBoxOnResize) {
    auto bar = makeBar(kSystemAdmin);
    bar->show();
    // The bar is shown so that the resize runs its layout; at 790 x 150 the right group is placed
    // from the right edge.
    bar->resize(790, 150);
    const QRect quick = bar->button(CInputDlg::kQuickRepliesButtonId)->geometry();
    const QRect sendButton = bar->button(CInputDlg::kSendButtonId)->geometry();
    const QRect menu = bar->button(CInputDlg::kRoomMenuButtonId)->geometry();
    // Quick replies ends 2 pixels from the right edge and is 12 wide; send and the room menu
    // follow to its left with 2-pixel gaps, all on one top line.
    EXPECT_EQ(quick.right() + 1, 790 - 2);
    EXPECT_EQ(quick.width(), 12);
    EXPECT_EQ(sendButton.right() + 1 + 2, quick.left());
    EXPECT_EQ(menu.right() + 1 + 2, sendButton.left());
    EXPECT_EQ(menu.top(), quick.top());
    // The box spans from x 1 and y 30 to one pixel short of each edge: 788 = 790 - 2 and 119 = 150
    // - 31.
    EXPECT_EQ(bar->inputBox()->geometry(), QRect(1, 30, 788, 119));
}

TEST(FontChoice, RefusesReservedStylesToUsersWithoutTheRight) {
    const struct {
        const char* name;
        int32_t size;
        uint32_t colour;
        uint32_t account;
        bool refused;
    } cases[] = {
        {"grey 9 points", 9, rgb(128, 128, 128), 0, true},
        {"grey 9 points, customer service", 9, rgb(128, 128, 128), kCustomerService, false},
        {"grey 9 points, system administrator", 9, rgb(128, 128, 128), kSystemAdmin, false},
        {"grey 9 points, room owner", 9, rgb(128, 128, 128), kRoomOwner, true},
        {"blue does not matter", 10, rgb(0x80, 0x80, 0xFF), 0, true},
        {"11 points", 11, rgb(128, 128, 128), 0, false},
        {"green 136", 9, rgb(128, 136, 128), 0, false},
        {"black", 9, 0, 0, false},
    };
    // 9-point (128, 128, 128) and 10-point (128, 128, 255) are refused for level 0 and for the
    // room-owner level, but not for customer service or system administrators; 11 points, a green
    // of 136 and black pass.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextStyle style;
        style.size = c.size;
        style.colour = c.colour;
        const auto refusal = fontChoiceRefusal(style, c.account);
        EXPECT_EQ(refusal.has_value(), c.refused);
        if (refusal) {
            EXPECT_EQ(*refusal, "您所选择的字体风格被系统保留，请重新选择！");
        }
    }
}

TEST(FontChoice, DialogStaysOpenOnAReservedChoice) {
    RecordingMessages messages;
    TextStyle grey;
    grey.size = 9;
    grey.colour = rgb(128, 128, 128);
    grey.bold = 1;

    FontChoiceDialog ordinary(grey, 0, messages);
    ordinary.show();
    // accept() with a reserved style shows the error once and keeps the dialog open, with its
    // result left Rejected.
    ordinary.accept();
    EXPECT_TRUE(ordinary.isVisible());
    EXPECT_EQ(ordinary.result(), QDialog::Rejected);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0],
              (ShownMessage{"您所选择的字体风格被系统保留，请重新选择！",
                            tekna::MessageCaption::None, tekna::MessageIcon::Error}));

    FontChoiceDialog staff(grey, kCustomerService, messages);
    staff.show();
    // A customer-service account may accept the same style, which comes back unchanged.
    staff.accept();
    EXPECT_EQ(staff.result(), QDialog::Accepted);
    EXPECT_EQ(staff.style().colour, grey.colour);
    EXPECT_EQ(staff.style().size, 9);
    EXPECT_EQ(staff.style().bold, 1);
}

TEST_F(InputBarTest, ChosenStyleGoesToTheClientAndTheBox) {
    auto bar = makeBar();
    TextStyle grey;
    grey.colour = rgb(128, 128, 128);
    grey.italic = 1;
    // applyChosenStyle hands the whole style to styleChanged and gives the box's current format
    // the italic.
    bar->applyChosenStyle(grey);
    ASSERT_EQ(styles.size(), 1u);
    EXPECT_EQ(styles[0], grey);
    const QTextCharFormat format = bar->inputBox()->currentCharFormat();
    EXPECT_TRUE(format.fontItalic());
    // A char format without a foreground brush reports black, so this shows the grey is not in the
    // format; the next test finds the grey reaching the drawn text.
    EXPECT_EQ(format.foreground().color(), QColor(Qt::black)) << "stored without the grey";
}

// The style a character of the box is drawn in: its own format over the box's default (the
// document's font, the box's text colour).
struct DrawnStyle {
    QColor colour;
    QFont font;
};

// Mirrors how a character is drawn: the format's own colour if it has one, otherwise the palette's
// Text colour, and its font resolved over the document's default font.
DrawnStyle drawnStyleAt(const InputBox& box, int position) {
    QTextCursor cursor(box.document());
    // position + 1 because charFormat returns the format of the character before the cursor.
    cursor.setPosition(position + 1);
    const QTextCharFormat format = cursor.charFormat();
    return {format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color()
                                                             : box.palette().color(QPalette::Text),
            format.font().resolve(box.document()->defaultFont())};
}

TEST_F(InputBarTest, KeepsTheChosenStyleOnceTheBoxIsEmptied) {
    // The style is applied once, and each way of emptying the box must keep it for the next
    // character typed.
    TextStyle chosen;
    chosen.colour = rgb(128, 128, 128);
    chosen.size = 12;
    chosen.bold = 1;
    chosen.italic = 1;
    const struct {
        const char* name;
        std::function<void(CInputDlg&)> empty;
    } cases[] = {
        {"select all, then Delete",
         [](CInputDlg& bar) {
             QTest::keyClick(bar.inputBox(), Qt::Key_A, kCtrl);
             QTest::keyClick(bar.inputBox(), Qt::Key_Delete);
         }},
        {"select all, then type over it",
         [](CInputDlg& bar) { QTest::keyClick(bar.inputBox(), Qt::Key_A, kCtrl); }},
        {"Backspace over every character",
         [](CInputDlg& bar) {
             for (int i = 0; i < 3; ++i) {
                 QTest::keyClick(bar.inputBox(), Qt::Key_Backspace);
             }
         }},
        {"a send clears the box",
         [this](CInputDlg& bar) {
             // Past the interval, so the send is accepted and clears the box.
             now += 5000;
             const size_t before = sent.size();
             bar.send();
             ASSERT_EQ(sent.size(), before + 1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bar = makeBar();
        bar->show();
        InputBox* box = bar->inputBox();
        box->setFocus();
        bar->applyChosenStyle(chosen);
        for (const int round : {1, 2}) {  // typed after emptying it once, and twice
            QTest::keyClicks(box, QStringLiteral("abc"));
            c.empty(*bar);
            QTest::keyClicks(box, QStringLiteral("d"));
            ASSERT_EQ(box->toPlainText(), QStringLiteral("d")) << round;
            const DrawnStyle drawn = drawnStyleAt(*box, 0);
            EXPECT_EQ(drawn.colour, QColor(128, 128, 128)) << round;
            EXPECT_TRUE(drawn.font.bold()) << round;
            EXPECT_TRUE(drawn.font.italic()) << round;
            EXPECT_EQ(drawn.font.pointSize(), 12) << round;
            // clearBox between rounds, so round 2 checks that the style also survives it.
            box->clearBox();
        }
    }
}

TEST_F(InputBarTest, ShowsAddressesTypedOrPastedAsLinks) {
    auto bar = makeBar();
    bar->show();
    InputBox* box = bar->inputBox();
    // The marks the box draws over its first paragraph: (start, length, address) of each link.
    const auto links = [box] {
        // Reads the formats the layout draws, not the document text, which is why the content
        // still comes back as typed; each anchor range must also be underlined.
        std::vector<std::tuple<int, int, QString>> found;
        const QTextBlock block = box->document()->firstBlock();
        for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
            if (range.format.isAnchor()) {
                EXPECT_TRUE(range.format.fontUnderline());
                found.emplace_back(range.start, range.length, range.format.anchorHref());
            }
        }
        return found;
    };
    using Links = std::vector<std::tuple<int, int, QString>>;

    QTest::keyClicks(box, QStringLiteral("see http://a.cn/x ok"));
    EXPECT_EQ(links(), (Links{{4, 13, "http://a.cn/x"}}));
    EXPECT_EQ(onlyText(box->content()), u"see http://a.cn/x ok") << "sent as typed";

    QApplication::clipboard()->setText(QStringLiteral("和www.b.cn/k走"));
    QTest::keyClick(box, Qt::Key_V, kCtrl);
    // The paste lands at 20, so after 和 the address starts at 21 and stops before 走, 10
    // characters.
    EXPECT_EQ(links(), (Links{{4, 13, "http://a.cn/x"}, {21, 10, "www.b.cn/k"}}))
        << "a link ends before the first Chinese character";

    QTextCursor edit(box->document());
    edit.setPosition(17);
    edit.deleteChar();  // the space after the first address goes: the address runs on
    // With the space gone, the first link runs up to 和, now at 19, so it is 15 long, and the
    // second link shifts to 20.
    EXPECT_EQ(links(), (Links{{4, 15, "http://a.cn/xok"}, {20, 10, "www.b.cn/k"}}));
    edit.setPosition(4);
    edit.deleteChar();  // "ttp://..." is no address
    // Without its h the text no longer forms an address, and the second link moves back to 19.
    EXPECT_EQ(links(), (Links{{19, 10, "www.b.cn/k"}}));
}

}  // namespace
}  // namespace chat
