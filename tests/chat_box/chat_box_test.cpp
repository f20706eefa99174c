/*
 * Drives a ChatBox through its public calls (chat messages, system lines, repeated lines, pacing,
 * trimming, the context menu, link clicks, copying and history pages). It checks the document
 * text, the character and block formats, the embedded picture objects and the ledger that records
 * where each message sits. Each test gets a fresh 400×300 box and a temporary XDG_DATA_HOME, so
 * received pictures are cached into an empty folder. Trims of old messages are deferred to the
 * event loop, so tests call turnEventLoop before reading the ledger or document once the limit is
 * passed. The message helper fixes the send time, the local chatter id and the own style, so
 * headers and body formats are known in advance.
 */
#include "content/widgets/chat_box.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <filesystem>

#include "admin/account_level.h"
#include "content/widgets/chat_box_history.h"
#include "content/widgets/chat_box_picture_cache.h"
#include "content/widgets/document_pictures.h"
#include "content/widgets/hidden_picture_placeholder.h"
#include "content/widgets/picture_embedding.h"
#include "content/widgets/rich_text_clipboard.h"
#include "content_widgets/picture_fixtures.h"
#include "platform/md5.h"

namespace chat {
namespace {

// U+FFFC is the character a Qt text document holds for each embedded object, so expected texts
// carry one wherever an icon, emoticon or picture sits.
constexpr QChar kObjectCharacter(0xFFFC);

std::vector<uint8_t> bytesOf(const QByteArray& bytes) {
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// The send time shows as 09:05:07 and the local chatter id is 7, so a targetId of 7 makes the
// message a whisper to us. Own style is on, so the body is blue and bold.
ChatMessageLayout message(uint32_t roles, std::u16string nickname,
                          std::vector<DrawableSection> sections, int32_t targetId = 0) {
    ChatMessageLayoutInput input;
    input.speakerRoles = roles;
    input.speakerNickname = std::move(nickname);
    input.sendTime = SystemTime{2026, 12, 5, 11, 9, 5, 7, 0};
    input.targetId = targetId;
    input.localChatterId = 7;
    input.useOwnStyle = true;
    input.style.colour = rgb(0, 0, 255);
    input.style.bold = 1;
    input.sections = std::move(sections);
    return layoutChatMessage(std::move(input));
}

// The character format at the document position (of the character that follows it).
QTextCharFormat formatAt(const QTextDocument& document, int position) {
    QTextCursor cursor(const_cast<QTextDocument*>(&document));
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

// Index of the text's first character, or -1 when it is not in the document.
int positionOf(const QTextDocument& document, const QString& text) {
    return document.find(text).selectionStart();
}

class ChatBoxTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(cacheHome.isValid());
        qputenv("XDG_DATA_HOME", cacheHome.path().toUtf8());
        box.resize(400, 300);
        box.show();
    }
    void TearDown() override { qunsetenv("XDG_DATA_HOME"); }

    QTextDocument& document() { return *box.document(); }
    QString text() { return document().toPlainText(); }
    std::vector<EmbeddedObject> objects() { return embeddedObjects(document()); }
    // A system line of exactly `length` characters: icon, "系统消息：", the text, line break.
    void systemLineOfLength(int length, char16_t fill) {
        // The seven characters not filled are the icon, the five-character prefix and the line
        // break, so a length of 400 gives 393 fill characters.
        box.showSystemLine(std::u16string(static_cast<size_t>(length - 7), fill));
    }
    // Lets the event loop run until the box has deleted what its ledger dropped.
    void turnEventLoop() {
        // Waits up to two seconds for the deferred trim, then processes what it posted.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !box.trimPending(); }, 2000));
        QCoreApplication::processEvents();
    }

    QTemporaryDir cacheHome;
    ChatBox box{nullptr, QStringLiteral(CHAT_EMOTE_SOURCE_FOLDER)};
};

TEST_F(ChatBoxTest, DrawsAChatMessageWithHeaderBodyLinksEmoticonAndPicture) {
    const QByteArray picture = test::encoded(test::filled(12, 10, Qt::green), "png");
    box.showChatMessage(42, message(AccountLevel::kCustomerService, u"小美",
                                    {DrawTextSection{u"看 http://a.cn/x 好"}, DrawEmoteSection{1},
                                     DrawPictureSection{bytesOf(picture)}}));

    // Header line: icon, nickname, time and role label, then a break. The body follows with one
    // object character each for the emoticon and the picture.
    const QString expected = QString(kObjectCharacter) +
                             QStringLiteral("小美 09:05:07 <Morvex客服> \n") +
                             QStringLiteral("看 http://a.cn/x 好") + kObjectCharacter +
                             kObjectCharacter + QStringLiteral("\n");
    EXPECT_EQ(text(), expected);

    const std::vector<EmbeddedObject> embedded = objects();
    ASSERT_EQ(embedded.size(), 3u) << "role icon, emoticon, picture";
    for (const EmbeddedObject& object : embedded) {
        EXPECT_EQ(object.userTag, kPictureObjectTag);
        ASSERT_NE(object.picture, nullptr);
    }
    EXPECT_EQ(embedded[0].position, 0);
    // The role icon comes from local pictures; the picture from the message is marked as received.
    EXPECT_EQ(embedded[0].picture->mode(), kPictureModeLocal);
    QFile emoticon(QStringLiteral(CHAT_EMOTE_SOURCE_FOLDER "/0001.gif"));
    ASSERT_TRUE(emoticon.open(QIODevice::ReadOnly));
    EXPECT_EQ(embedded[1].picture->pictureBytes(), emoticon.readAll());
    EXPECT_EQ(embedded[2].picture->pictureBytes(), picture);
    EXPECT_EQ(embedded[2].picture->mode(), kPictureModeReceived);

    // Position 1 is the first nickname character, right after the icon.
    const QTextCharFormat nickname = formatAt(document(), 1);
    EXPECT_TRUE(nickname.isAnchor());
    EXPECT_EQ(nickname.anchorHref(), QStringLiteral("小美"));
    // Nickname and time take the role's colour; only the body uses the message's own blue.
    EXPECT_EQ(nickname.foreground().color(), QColor(255, 128, 0));
    const QTextCharFormat time = formatAt(document(), positionOf(document(), "09:05:07"));
    EXPECT_FALSE(time.isAnchor());
    EXPECT_EQ(time.foreground().color(), QColor(255, 128, 0));

    const QTextCharFormat body = formatAt(document(), positionOf(document(), "看"));
    EXPECT_FALSE(body.isAnchor());
    EXPECT_EQ(body.foreground().color(), QColor(0, 0, 255));
    EXPECT_EQ(body.fontWeight(), QFont::Bold);
    EXPECT_EQ(body.fontPointSize(), 9);
    const QTextCharFormat link = formatAt(document(), positionOf(document(), "http://a.cn/x"));
    EXPECT_TRUE(link.isAnchor());
    EXPECT_EQ(link.anchorHref(), QStringLiteral("http://a.cn/x"));
    EXPECT_FALSE(formatAt(document(), positionOf(document(), " 好")).isAnchor());

    EXPECT_EQ(document().firstBlock().blockFormat().leftMargin(), 0);
    // Only the body block is indented, by 12 pixels.
    EXPECT_EQ(document().firstBlock().next().blockFormat().leftMargin(), 12) << "180 twips";

    const ChatBoxEntry entry = box.ledger().entry(0);
    // Speaker 42, covering from 0 to the whole text, with icon flag 1 for the role icon.
    EXPECT_EQ(entry, (ChatBoxEntry{42, 0, static_cast<int32_t>(expected.size()), 1}));
}

TEST_F(ChatBoxTest, WritesTheWhisperText) {
    box.showChatMessage(1, message(0, u"甲", {DrawTextSection{u"嗨"}}, 7));
    EXPECT_TRUE(text().startsWith(QStringLiteral("甲 09:05:07(对您悄悄说)\n")))
        << text().toStdString();
}

TEST_F(ChatBoxTest, DrawsSystemLinesInGreyWithTheirIcon) {
    box.showSystemLine(u"欢迎光临");
    // An empty system line adds no text and no ledger entry.
    box.showSystemLine(u"");
    EXPECT_EQ(text(), QString(kObjectCharacter) + QStringLiteral("系统消息：欢迎光临\n"));
    const QTextCharFormat format = formatAt(document(), 1);
    EXPECT_EQ(format.foreground().color(), QColor(128, 128, 128));
    EXPECT_EQ(format.fontPointSize(), 9);
    EXPECT_EQ(document().firstBlock().blockFormat().leftMargin(), 60) << "900 twips hanging";
    EXPECT_EQ(document().firstBlock().blockFormat().textIndent(), -60);
    ASSERT_EQ(box.ledger().size(), 1u);
    // 11 characters: icon, five prefix characters, four of text and the break; speaker 0 and icon
    // flag 0.
    EXPECT_EQ(box.ledger().entry(0), (ChatBoxEntry{0, 0, 11, 0}));
}

TEST_F(ChatBoxTest, RepeatsASystemLineTwiceMoreThenStops) {
    box.showRepeatedSystemLine(u"送出礼物");
    EXPECT_EQ(text().count(QStringLiteral("送出礼物")), 1);
    EXPECT_TRUE(box.repeatingSystemLine());
    // The line is shown once at the start, then once per nextRepetition; after the second
    // repetition it stops at three copies.
    box.nextRepetition();
    EXPECT_TRUE(box.repeatingSystemLine());
    box.nextRepetition();
    EXPECT_EQ(text().count(QStringLiteral("送出礼物")), 3);
    EXPECT_FALSE(box.repeatingSystemLine());

    box.showRepeatedSystemLine(u"一");
    box.showRepeatedSystemLine(u"二");
    box.nextRepetition();
    box.nextRepetition();
    // A new repeated line ends the running one, so the first appears once and the second three
    // times.
    EXPECT_EQ(text().count(QStringLiteral("一")), 1) << "a new line ends the running one";
    EXPECT_EQ(text().count(QStringLiteral("二")), 3);

    box.showRepeatedSystemLine(u"三");
    // An empty repeated line stops the running one without adding text.
    box.showRepeatedSystemLine(u"");
    EXPECT_FALSE(box.repeatingSystemLine());
}

TEST_F(ChatBoxTest, DropsWholeOldestMessagesOnceTheLimitIsReached) {
    // 400 + 400 = 800 fits in 1024. Adding 300 would make 1100, so the oldest whole line goes,
    // leaving 700; nothing is cut part way.
    box.setMaxChars(1024);
    for (int round = 0; round < 2; ++round) {
        systemLineOfLength(400, u'a');
        systemLineOfLength(400, u'b');
        turnEventLoop();
        EXPECT_EQ(box.ledger().characterCount(), 800) << round;
        systemLineOfLength(300, u'c');
        turnEventLoop();
        EXPECT_EQ(box.ledger().characterCount(), 700) << round;
        ASSERT_EQ(box.ledger().size(), 2u);
        EXPECT_EQ(box.ledger().entry(0), (ChatBoxEntry{0, 0, 400, 0}));
        // Offsets shift down by the 400 dropped, so the b line now starts at 0.
        EXPECT_EQ(box.ledger().entry(1), (ChatBoxEntry{0, 400, 700, 0}));
        // characterCount includes the document's final paragraph separator, hence -1.
        EXPECT_EQ(document().characterCount() - 1, 700);
        EXPECT_TRUE(text().startsWith(QString(kObjectCharacter) + QStringLiteral("系统消息：bbb")));
        EXPECT_EQ(document().firstBlock().blockFormat().leftMargin(), 60)
            << "the new first line keeps its indents";
        // The second round shows trimming works the same after a clear.
        box.clearBox();
        EXPECT_EQ(box.ledger().characterCount(), 0);
        EXPECT_TRUE(text().isEmpty());
    }
}

TEST_F(ChatBoxTest, ABurstTrimsOnceAndKeepsLedgerAndDocumentInStep) {
    box.setMaxChars(1024);
    for (int i = 0; i < 60; ++i) {
        systemLineOfLength(100, static_cast<char16_t>(u'A' + i % 26));
    }
    EXPECT_EQ(document().characterCount() - 1, 6000) << "deleted when the event loop turns";
    EXPECT_TRUE(box.trimPending());
    turnEventLoop();
    // Ten 100-character lines fit in 1024, so one trim drops the oldest 50.
    EXPECT_EQ(box.ledger().size(), 10u);
    EXPECT_EQ(document().characterCount() - 1, 1000);
    for (size_t i = 0; i < box.ledger().size(); ++i) {
        const ChatBoxEntry entry = box.ledger().entry(i);
        EXPECT_EQ(entry.start, static_cast<int32_t>(i) * 100);
        const QString line = text().mid(entry.start, entry.end - entry.start);
        EXPECT_EQ(line.at(0), kObjectCharacter);
        EXPECT_EQ(line.at(8), QChar(u'A' + (50 + static_cast<int>(i)) % 26)) << i;
    }
}

// A paced box with no budget draws nothing at once: everything waits for the next frames.
constexpr ChatBox::Pace kNoBudget{std::chrono::milliseconds(1), std::chrono::milliseconds(0)};

// Chat messages (some with an emoticon), system lines and unrecorded runs, in turn.
void floodBox(ChatBox& box, int count) {
    for (int i = 0; i < count; ++i) {
        const std::u16string number = QString::number(i).toStdU16String();
        // Lines with i % 7 == 3 are recorded system lines and take precedence. Lines with i % 11
        // == 5 are runs appended with no ledger entry. The rest are chat messages with a line
        // break inside the text.
        if (i % 7 == 3) {
            box.showSystemLine(u"公告 " + number);
        } else if (i % 11 == 5) {
            box.appendRuns(layoutSystemLine(u"历史 " + number));
        } else {
            std::vector<DrawableSection> sections{
                DrawTextSection{u"第 " + number + u" 条\r\n消息"}};
            if (i % 5 == 0) {
                // Every fifth chat message also carries emoticon 1, 2 or 3.
                sections.emplace_back(std::in_place_type<DrawEmoteSection>, 1 + i % 3);
            }
            box.showChatMessage(100 + i, message(0, u"玩家" + number, std::move(sections)));
        }
    }
}

TEST_F(ChatBoxTest, APacedFloodEndsExactlyAsTheUnpacedBoxWithoutDrawingWhatWouldGo) {
    // Built and limited like the paced box but left unpaced; it is the reference the paced box
    // must match.
    ChatBox unpaced{nullptr, QStringLiteral(CHAT_EMOTE_SOURCE_FOLDER)};
    unpaced.resize(400, 300);
    for (ChatBox* each : {&box, &unpaced}) {
        each->setMaxChars(1024);
    }
    box.setPace(kNoBudget);
    floodBox(unpaced, 400);
    QSignalSpy pacedEdits(&document(), &QTextDocument::contentsChange);
    QSignalSpy unpacedEdits(unpaced.document(), &QTextDocument::contentsChange);
    floodBox(box, 400);
    EXPECT_TRUE(text().isEmpty()) << "nothing is drawn without a budget";
    // Messages that newer ones would push out are dropped before they are drawn, so far fewer than
    // 400 wait.
    EXPECT_LT(box.waitingCount(), 100u) << "what the newer messages push out is dropped at once";

    // Waits until the pace has drawn everything and the deferred trim has run. The reference box's
    // trim is forced with applyPendingTrim, so both are compared after trimming.
    ASSERT_TRUE(QTest::qWaitFor([this] { return box.waitingCount() == 0; }, 5000));
    turnEventLoop();
    unpaced.applyPendingTrim();
    EXPECT_EQ(text(), unpaced.document()->toPlainText());
    // Fewer than 100 content changes for 400 messages: the paced box did not edit its document
    // once per message.
    EXPECT_LT(pacedEdits.count(), 100);
    ASSERT_EQ(box.ledger().size(), unpaced.ledger().size());
    for (size_t i = 0; i < box.ledger().size(); ++i) {
        EXPECT_EQ(box.ledger().entry(i), unpaced.ledger().entry(i)) << i;
    }
    EXPECT_EQ(embeddedObjects(document()).size(), embeddedObjects(*unpaced.document()).size());
}

TEST_F(ChatBoxTest, WaitingMessagesAreDrawnInOrderBehindTheDrawnOnes) {
    // A zero budget means nothing is drawn when a message arrives.
    box.setPace(ChatBox::Pace{std::chrono::milliseconds(1000), std::chrono::milliseconds(0)});
    box.showSystemLine(u"甲");
    box.showChatMessage(101, message(0, u"乙", {DrawTextSection{u"丙"}}));
    EXPECT_EQ(box.waitingCount(), 2u);
    // Reading the ledger first draws what waits, so it counts both messages and the queue is empty
    // after.
    EXPECT_EQ(box.ledger().size(), 2u) << "the ledger draws what waits first";
    EXPECT_EQ(box.waitingCount(), 0u);
    box.showSystemLine(u"丁");
    // Removing the pace draws the waiting line at once, behind the ones already drawn.
    box.setPace(std::nullopt);
    EXPECT_EQ(box.waitingCount(), 0u) << "a box without a pace draws what waited";
    const QString shown = text();
    EXPECT_LT(shown.indexOf(u'甲'), shown.indexOf(u'乙'));
    EXPECT_LT(shown.indexOf(u'丙'), shown.indexOf(u'丁'));
}

TEST_F(ChatBoxTest, ClearingOrClosingTheBoxDropsWhatWaits) {
    box.setPace(kNoBudget);
    box.showSystemLine(u"等待中");
    box.clearBox();
    // The wait past a frame shows a cleared queue draws nothing later.
    QTest::qWait(20);
    EXPECT_TRUE(text().isEmpty());

    auto* closing = new ChatBox(nullptr, QStringLiteral(CHAT_EMOTE_SOURCE_FOLDER));
    closing->setPace(kNoBudget);
    floodBox(*closing, 50);
    ASSERT_GT(closing->waitingCount(), 0u);
    // The box is deleted while messages still wait; the wait lets the deferred delete and any due
    // frame run.
    closing->deleteLater();  // as a room page goes while its messages wait
    QTest::qWait(20);
}

TEST_F(ChatBoxTest, KeepsTheSelectionOnTheSameTextAfterATrim) {
    box.setMaxChars(1024);
    systemLineOfLength(400, u'a');
    // Icon and prefix take six characters, so in this second line '0' sits at 400 + 6 = 406.
    box.showSystemLine(u"0123456789" + std::u16string(383, u'b'));
    QTextCursor selection(&document());
    selection.setPosition(406);
    selection.setPosition(411, QTextCursor::KeepAnchor);
    box.setTextCursor(selection);
    ASSERT_EQ(box.textCursor().selectedText(), QStringLiteral("01234"));

    systemLineOfLength(300, u'c');
    turnEventLoop();
    // Dropping the first 400-character line moves the selection from 406–411 to 6–11, over the
    // same digits.
    EXPECT_EQ(box.textCursor().selectionStart(), 6);
    EXPECT_EQ(box.textCursor().selectionEnd(), 11);
    EXPECT_EQ(box.textCursor().selectedText(), QStringLiteral("01234"));
}

TEST_F(ChatBoxTest, OffersTheContextMenuCommandsWithTheirState) {
    const QByteArray picture = test::encoded(test::filled(40, 30, Qt::red), "png");
    box.showChatMessage(
        3, message(0, u"乙", {DrawTextSection{u"文字"}, DrawPictureSection{bytesOf(picture)}}));
    turnEventLoop();
    const int picturePosition = objects().at(0).position;
    const QRectF area = DocumentPictures::of(document()).objectRect(picturePosition);
    // objectRect is in document coordinates; subtracting the scroll value gives the point in the
    // viewport.
    const QPoint overPicture =
        area.center().toPoint() - QPoint(0, box.verticalScrollBar()->value());

    // Keys every action except separators by the command number stored in its data.
    auto commands = [](QMenu& menu) {
        std::map<int, QAction*> byCommand;
        for (QAction* action : menu.actions()) {
            if (!action->isSeparator()) {
                byCommand[action->data().toInt()] = action;
            }
        }
        return byCommand;
    };
    // The bottom right corner, where no picture is drawn.
    auto menu = box.makeContextMenu(QPoint(390, 290));
    auto items = commands(*menu);
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[ChatBox::kCopyCommand]->text(), QStringLiteral("复制(&C)\tCtrl+C"));
    EXPECT_EQ(items[ChatBox::kSelectAllCommand]->text(), QStringLiteral("全选(&A)\tCtrl+A"));
    EXPECT_EQ(items[ChatBox::kClearCommand]->text(), QStringLiteral("清屏"));
    EXPECT_EQ(items[ChatBox::kSavePictureCommand]->text(), QStringLiteral("图片另存为(&S)"));
    EXPECT_EQ(items[ChatBox::kAutoScrollCommand]->text(), QStringLiteral("是否自动滚屏"));
    EXPECT_FALSE(items[ChatBox::kCopyCommand]->isEnabled()) << "nothing selected";
    EXPECT_FALSE(items[ChatBox::kSavePictureCommand]->isEnabled()) << "no picture under the point";
    EXPECT_TRUE(items[ChatBox::kAutoScrollCommand]->isChecked());

    box.runMenuCommand(ChatBox::kSelectAllCommand);
    menu = box.makeContextMenu(overPicture);
    items = commands(*menu);
    // Select all enables Copy; the point over the picture enables saving it.
    EXPECT_TRUE(items[ChatBox::kCopyCommand]->isEnabled());
    EXPECT_TRUE(items[ChatBox::kSavePictureCommand]->isEnabled());

    QSignalSpy scrollSwitch(&box, &ChatBox::autoScrollChanged);
    // Toggling auto-scroll emits autoScrollChanged once, carrying the new value, false.
    box.runMenuCommand(ChatBox::kAutoScrollCommand);
    EXPECT_FALSE(box.autoScroll());
    ASSERT_EQ(scrollSwitch.size(), 1);
    EXPECT_FALSE(scrollSwitch[0][0].toBool());
    menu = box.makeContextMenu(QPoint(1, 1));
    EXPECT_FALSE(commands(*menu)[ChatBox::kAutoScrollCommand]->isChecked());

    QSignalSpy cleared(&box, &ChatBox::clearedByUser);
    // The clear command empties the document and the ledger and emits clearedByUser once.
    box.runMenuCommand(ChatBox::kClearCommand);
    EXPECT_EQ(cleared.size(), 1);
    EXPECT_TRUE(text().isEmpty());
    EXPECT_TRUE(box.ledger().empty());
}

TEST_F(ChatBoxTest, TracesNicknameClicksToTheSpeakerAndPromptsForAddresses) {
    std::vector<QUrl> opened;
    // The opener stands in for opening a browser, so the test sees the address that would open.
    box.setUrlOpener([&](const QUrl& url) { opened.push_back(url); });
    box.showSystemLine(u"进入房间");
    box.showChatMessage(
        42, message(AccountLevel::kInstructor, u"老师", {DrawTextSection{u"见 www.a.cn/k 谢谢"}}));
    box.showChatMessage(9, message(0, u"学生", {DrawTextSection{u"好"}}));
    QSignalSpy nicknames(&box, &ChatBox::nicknameClicked);

    const int teacher = positionOf(document(), "老师");
    for (const LinkClick click :
         {LinkClick::LeftPress, LinkClick::LeftDoubleClick, LinkClick::RightPress}) {
        // Each click kind on a nickname emits nicknameClicked with that kind, the speaker id from
        // the ledger and the nickname text.
        box.linkClicked(click, teacher + 1);
    }
    ASSERT_EQ(nicknames.size(), 3);
    EXPECT_EQ(nicknames[0][0].value<LinkClick>(), LinkClick::LeftPress);
    EXPECT_EQ(nicknames[2][0].value<LinkClick>(), LinkClick::RightPress);
    EXPECT_EQ(nicknames[0][1].toInt(), 42);
    EXPECT_EQ(nicknames[0][2].toString(), QStringLiteral("老师"));
    // A press on the nickname's first character works as well as one inside it.
    box.linkClicked(LinkClick::LeftPress, positionOf(document(), "学生"));
    EXPECT_EQ(nicknames.last()[1].toInt(), 9);
    EXPECT_EQ(box.linkPrompt(), nullptr);

    const int address = positionOf(document(), "www.a.cn/k");
    // On an address only a left press opens the prompt; nicknameClicked is not emitted.
    box.linkClicked(LinkClick::RightPress, address + 3);
    EXPECT_EQ(box.linkPrompt(), nullptr) << "a right click on an address does nothing";
    box.linkClicked(LinkClick::LeftPress, address + 3);
    ASSERT_NE(box.linkPrompt(), nullptr);
    EXPECT_EQ(box.linkPrompt()->address(), QStringLiteral("www.a.cn/k"));
    box.linkPrompt()->openAddress();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("http://www.a.cn/k")));
    EXPECT_EQ(nicknames.size(), 4);

    box.linkClicked(LinkClick::LeftPress, positionOf(document(), "进入"));
    EXPECT_EQ(nicknames.size(), 4) << "plain text is no link";
}

TEST_F(ChatBoxTest, FindsPicturesAndTracesNicknamesInTheMessagesLeftAfterTrims) {
    box.setMaxChars(1024);
    const QByteArray picture = test::encoded(test::filled(6, 6, Qt::red), "png");
    QSignalSpy nicknames(&box, &ChatBox::nicknameClicked);
    for (int i = 0; i < 40; ++i) {
        const uint32_t roles = i % 2 == 0 ? AccountLevel::kCustomerService : 0;
        box.showChatMessage(100 + i, message(roles, u"玩家" + std::u16string(1, u'A' + i % 26),
                                             {DrawTextSection{std::u16string(40, u'x')},
                                              DrawPictureSection{bytesOf(picture)}}));
        if (i % 7 == 0) {
            // Turning the loop every seventh message lets trims run between messages as well as
            // after a burst.
            turnEventLoop();
        }
    }
    turnEventLoop();
    ASSERT_LT(box.ledger().size(), 40u);

    const std::vector<EmbeddedObject> embedded = objects();
    for (const EmbeddedObject& object : embedded) {
        ASSERT_NE(object.picture, nullptr) << object.position;
    }
    // The picture registry holds only the objects still in the document.
    EXPECT_EQ(DocumentPictures::of(document()).pictureCount(), embedded.size())
        << "the pictures of dropped messages are let go";
    const EmbeddedObject& last = embedded.back();
    EXPECT_EQ(last.picture->pictureBytes(), picture);
    const QRectF area = DocumentPictures::of(document()).objectRect(last.position);
    // pictureAt maps a viewport point back to the newest picture object.
    EXPECT_EQ(pictureAt(box, area.center().toPoint() - QPoint(0, box.verticalScrollBar()->value())),
              last.picture);

    for (size_t i = 0; i < box.ledger().size(); ++i) {
        const ChatBoxEntry entry = box.ledger().entry(i);
        // iconFlag steps past the role icon of customer-service messages (roles 0 draw none), so
        // the +1 lands inside the nickname of every entry left.
        box.linkClicked(LinkClick::LeftPress, entry.start + entry.iconFlag + 1);
        ASSERT_EQ(nicknames.size(), static_cast<qsizetype>(i) + 1);
        EXPECT_EQ(nicknames.last()[1].toInt(), entry.speakerId);
    }
}

TEST_F(ChatBoxTest, CopiesPicturesWithTheTextForOurRichTextControls) {
    const QByteArray picture = test::encoded(test::filled(6, 6, Qt::blue), "png");
    box.showChatMessage(3, message(AccountLevel::kInstructor, u"乙",
                                   {DrawTextSection{u"看"}, DrawPictureSection{bytesOf(picture)}}));
    box.selectAll();
    box.copy();
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    QTextEdit pasted;
    QTextCursor cursor(pasted.document());
    // The clipboard data is read back as our rich text controls read it; the pictures come through
    // with their bytes.
    ASSERT_TRUE(insertRichText(cursor, *copied));
    EXPECT_EQ(pasted.toPlainText(), text());
    const std::vector<EmbeddedObject> embedded = embeddedObjects(*pasted.document());
    ASSERT_EQ(embedded.size(), 2u) << "role icon and picture";
    EXPECT_EQ(embedded[0].picture->pictureBytes(), objects()[0].picture->pictureBytes());
    EXPECT_EQ(embedded[1].picture->pictureBytes(), picture);
}

TEST_F(ChatBoxTest, ScrollsToTheNewestMessageOnlyWhileAutoScrollIsOn) {
    // Forty lines overflow 300 pixels, so the bar has a range and auto-scroll keeps it at the
    // bottom.
    for (int i = 0; i < 40; ++i) {
        box.showSystemLine(u"一行");
    }
    turnEventLoop();
    QScrollBar& bar = *box.verticalScrollBar();
    ASSERT_GT(bar.maximum(), 0);
    EXPECT_EQ(bar.value(), bar.maximum());

    box.setAutoScroll(false);
    bar.setValue(0);
    for (int i = 0; i < 10; ++i) {
        box.showSystemLine(u"又一行");
    }
    turnEventLoop();
    // With auto-scroll off the bar stays where it was put.
    EXPECT_EQ(bar.value(), 0);

    box.setAutoScroll(true);
    // Turning auto-scroll on jumps to the bottom at once, without a new message.
    EXPECT_EQ(bar.value(), bar.maximum());
}

TEST_F(ChatBoxTest, CachesReceivedPicturesUnderTheirDigestOnce) {
    const QByteArray picture = test::encoded(test::filled(8, 8, Qt::blue), "bmp");
    const std::filesystem::path folder =
        std::filesystem::path(cacheHome.path().toStdString()) / "palvern" / "image";
    const std::string digest = md5HexText(std::string_view(picture.constData(), picture.size()));
    // The cache path is the data home, then palvern/image, then the md5 hex digest of the bytes.
    EXPECT_EQ(pictureCachePath(cacheHome.path().toStdString(), bytesOf(picture)), folder / digest);

    for (int i = 0; i < 2; ++i) {
        // The same picture twice yields one cached file but two objects in the document.
        box.showChatMessage(5, message(0, u"丙", {DrawPictureSection{bytesOf(picture)}}));
    }
    ASSERT_TRUE(std::filesystem::exists(folder / digest));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              1);
    QFile cached(QString::fromStdString((folder / digest).string()));
    ASSERT_TRUE(cached.open(QIODevice::ReadOnly));
    EXPECT_EQ(cached.readAll(), picture);
    EXPECT_EQ(objects().size(), 2u);
}

TEST_F(ChatBoxTest, DrawsThePlaceholderForAHiddenPicture) {
    box.showChatMessage(5, message(0, u"丁", {DrawHiddenPicture{}}));
    const std::vector<EmbeddedObject> embedded = objects();
    ASSERT_EQ(embedded.size(), 1u);
    EXPECT_EQ(embedded[0].userTag, kPictureObjectTag);
    EXPECT_EQ(embedded[0].picture->mode(), kPictureModeReceived);
    // The placeholder takes the hidden picture's place at its size and is marked received, yet
    // nothing is cached.
    EXPECT_EQ(embedded[0].picture->size(), hiddenPicturePlaceholder().size());
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(cacheHome.path().toStdString()) /
                                         "palvern" / "image"))
        << "the placeholder is not a received picture";
}

// A text document keeps every character format it was given: the formats of the pictures that
// come and go in a trimming box must not grow with the messages.
TEST_F(ChatBoxTest, PictureFormatsStayBoundedWhileTheBoxTrims) {
    // With a 2048 limit and emoticons 1 to 5 cycling, the box trims all along. From message 500 to
    // message 1500 the document may gain at most 100 formats.
    box.setMaxChars(2048);
    qsizetype formatsAfterFill = 0;
    for (int i = 1; i <= 1500; ++i) {
        box.showChatMessage(42, message(AccountLevel::kCustomerService, u"小美",
                                        {DrawTextSection{u"看好"}, DrawEmoteSection{1 + i % 5}}));
        if (i % 100 == 0) {
            turnEventLoop();
        }
        if (i == 500) {
            formatsAfterFill = document().allFormats().size();
        }
    }
    turnEventLoop();
    EXPECT_LE(document().allFormats().size(), formatsAfterFill + 100);
}

TEST_F(ChatBoxTest, RendersAHistoryPageIntoAnEmptiedBox) {
    box.showSystemLine(u"旧内容");
    const std::vector<uint8_t> content = {0x0C, 0, 0, 0, 2, 0, 0, 0, 0x60, 0x4F, 0, 0};  // "你"
    std::vector<StoredMessage> stored(2);
    for (StoredMessage& entry : stored) {
        entry.time = SystemTime{2026, 1, 0, 2, 3, 4, 5, 0};
        entry.nickname = u"戊";
        entry.content = content;
    }
    // Numbering starts from 1; the box is emptied first, so the old system line is gone.
    renderHistoryPage(box, stored, 1);
    EXPECT_EQ(text(), QStringLiteral(
                          "(1) 2026-01-02 03:04:05  戊:\n你\n(2) 2026-01-02 03:04:05  戊:\n你\n"));
    // History lines add no ledger entries.
    EXPECT_TRUE(box.ledger().empty()) << "history is not recorded as messages";
}

}  // namespace
}  // namespace chat
