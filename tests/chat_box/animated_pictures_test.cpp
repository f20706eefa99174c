// Pictures that leave a live chat box while an animation plays: trimmed out (by the smallest limit,
// by a limit lowered while the box is full, while the room's tab is in the background) or cleared
// away. A movie freed inside its own frame signal goes on to restart its freed timer, which later
// fires into whatever took that memory: a crash or a corrupted heap.
//
// The movies' code is Qt's, which the sanitizer does not instrument: a use after free there shows
// only once the freed memory is used again, so this program lets the sanitizer hand freed memory
// out again at once instead of holding it back.
#include <gtest/gtest.h>

#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include "content/chat_box_layout.h"
#include "content/widgets/chat_box.h"
#include "content/widgets/document_pictures.h"
#include "content_widgets/picture_fixtures.h"

#if defined(__SANITIZE_ADDRESS__)
#define CHAT_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CHAT_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef CHAT_ADDRESS_SANITIZER
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=0";
}
#endif

namespace chat {
namespace {

std::vector<uint8_t> bytesOf(const QByteArray& bytes) {
    return {bytes.begin(), bytes.end()};
}

ChatMessageLayout pictureMessage(std::u16string nickname, DrawableSection section) {
    ChatMessageLayoutInput input;
    input.speakerNickname = std::move(nickname);
    input.sections = {std::move(section)};
    return layoutChatMessage(std::move(input));
}

class AnimatedPicturesTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(cacheHome.isValid());
        qputenv("XDG_DATA_HOME", cacheHome.path().toUtf8());  // received pictures are cached
        box.resize(300, 100);  // a few lines: older messages scroll out of view
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    }
    void TearDown() override {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qunsetenv("XDG_DATA_HOME");
    }

    // A message with an animated GIF, one with a still picture and one with an emoticon, at the
    // end of the box; returns the animated picture once its animation plays.
    QPointer<PictureObject> showPictureMessages() {
        const QByteArray still = test::encoded(test::filled(20, 16, Qt::green), "png");
        const QByteArray gif = test::animatedGif();
        box.showChatMessage(1, pictureMessage(u"甲", DrawPictureSection{bytesOf(gif)}));
        const int animatedAt = embeddedObjects(*box.document()).back().position;
        box.showChatMessage(2, pictureMessage(u"乙", DrawPictureSection{bytesOf(still)}));
        box.showChatMessage(3, pictureMessage(u"丙", DrawEmoteSection{1}));
        QPointer<PictureObject> animated =
            DocumentPictures::of(*box.document()).pictureAt(animatedAt);
        EXPECT_TRUE(animated && animated->isAnimated());
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return animated && animated->isAnimationRunning(); }, 2000))
            << "drawing the picture starts its animation";
        return animated;
    }
    // A grey system line of 100 characters.
    void fillerLine() { box.showSystemLine(std::u16string(93, u'x')); }
    // Long enough for several frames of the animation (50 ms each).
    static void playFrames() { QTest::qWait(160); }
    // The animated picture has left the box; it is gone once the event loop turned.
    static void expectGone(const QPointer<PictureObject>& animated) {
        playFrames();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(animated.isNull());
    }

    QTemporaryDir cacheHome;
    ChatBox box{nullptr, QStringLiteral(CHAT_EMOTE_SOURCE_FOLDER)};
};

TEST_F(AnimatedPicturesTest, TrimmedOutWhileTheAnimationPlays) {
    const struct {
        const char* name;
        bool lowerLimitWhenFull;  // else the smallest limit from the start
        bool background;          // the room's tab is hidden once the animation plays
    } cases[] = {
        {"smallest limit", false, false},
        {"smallest limit, room in the background", false, true},
        {"limit lowered with the box full", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        box.clearBox();
        box.show();
        box.setMaxChars(c.lowerLimitWhenFull ? ChatBox::kDefaultMaxChars
                                             : ChatBox::kSmallestMaxChars);
        for (int i = 0; i < (c.lowerLimitWhenFull ? 30 : 3); ++i) {
            fillerLine();
        }
        const QPointer<PictureObject> animated = showPictureMessages();
        ASSERT_TRUE(animated);
        if (c.background) {
            box.hide();
        }
        // Lines after the pictures push them out of view; trims above them move them up.
        for (int i = 0; i < 5; ++i) {
            fillerLine();
            playFrames();
        }
        if (c.lowerLimitWhenFull) {
            box.setMaxChars(ChatBox::kSmallestMaxChars);
            fillerLine();
            playFrames();
        }
        ASSERT_TRUE(animated) << "still in the box, moved up by the trims";
        for (int i = 0; i < 8; ++i) {
            fillerLine();
            playFrames();
        }
        expectGone(animated);
    }
}

TEST_F(AnimatedPicturesTest, ClearedWhileTheAnimationPlays) {
    const QPointer<PictureObject> animated = showPictureMessages();
    ASSERT_TRUE(animated);
    box.clearBox();
    expectGone(animated);
    box.showSystemLine(u"清屏之后");
    EXPECT_EQ(box.ledger().size(), 1u);
}

}  // namespace
}  // namespace chat
