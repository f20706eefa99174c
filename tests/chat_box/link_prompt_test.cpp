/*
 * Tests the confirmation prompt shown before a chat link is opened, and the free function that
 * decides which addresses it may open. openableAddress is checked alone against a table of inputs.
 * The fixture builds a parentless LinkPrompt whose open callback records URLs. It then drives the
 * prompt's three hyperlink choices with real mouse clicks and checks what each one does. Every
 * choice, and losing activation, must destroy the prompt through deferred deletion, so each test
 * flushes deferred deletes before checking the QPointer.
 */
#include "content/widgets/link_prompt.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QEnterEvent>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include "util/widgets/hyper_link_ctrl.h"

namespace chat {
namespace {

TEST(OpenableAddress, OpensOnlyWebFileTransferAndMailAddresses) {
    struct Case {
        const char* text;
        const char* opened;  // null: not opened
    };
    const Case cases[] = {
        {"http://a.cn/x?y=1", "http://a.cn/x?y=1"},
        {"https://a.cn", "https://a.cn"},
        {"ftp://files.a.cn/f.zip", "ftp://files.a.cn/f.zip"},
        {"www.a.cn/page", "http://www.a.cn/page"},
        {"WWW.A.CN", "http://WWW.A.CN"},
        {"mailto://kf@a.cn", "mailto://kf@a.cn"},
        {"HTTP://a.cn", "HTTP://a.cn"},
        {"file:///etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
        {"smb://host/share", nullptr},
        {"http://", nullptr},
        {"小美", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        const auto url = openableAddress(QString::fromUtf8(c.text));
        if (c.opened == nullptr) {
            EXPECT_FALSE(url.has_value()) << c.text;
        } else {
            ASSERT_TRUE(url.has_value()) << c.text;
            EXPECT_EQ(url->scheme().toLower(),
                      QUrl(QString::fromUtf8(c.opened)).scheme().toLower());
            EXPECT_EQ(url->toString().toLower(), QString::fromUtf8(c.opened).toLower()) << c.text;
        }
    }
}

class LinkPromptTest : public testing::Test {
  protected:
    // The prompt has no parent and is returned as a QPointer, so a test can see it become null
    // once it deletes itself. Tests that leave it open must delete it themselves.
    QPointer<LinkPrompt> open(const QString& address) {
        auto* prompt = new LinkPrompt(
            address, [this](const QUrl& url) { opened.push_back(url); }, nullptr);
        prompt->show();
        return prompt;
    }
    // The ASSERT returns only from this helper, so callers still run on after a missing choice and
    // fail on their own checks.
    static void choose(LinkPrompt& prompt, int id) {
        tekna::HyperLinkCtrl* link = prompt.choice(id);
        ASSERT_NE(link, nullptr) << id;
        QTest::mouseClick(link, Qt::LeftButton);
    }
    // Choices close the prompt with a deferred delete, and that only takes effect when DeleteLater
    // events are dispatched. Without this call the QPointer would never become null here.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    std::vector<QUrl> opened;
};

TEST_F(LinkPromptTest, ShowsTheQuestionAndItsThreeChoices) {
    QPointer<LinkPrompt> prompt = open(QStringLiteral("http://a.cn"));
    const QList<QLabel*> labels = prompt->findChildren<QLabel*>();
    QStringList texts;
    for (QLabel* label : labels) {
        texts << label->text();
    }
    EXPECT_TRUE(texts.join('|').contains(QStringLiteral("您是否确认要打开这个网址？")));
    EXPECT_TRUE(prompt->choice(LinkPrompt::kOpenId)->text().contains(QStringLiteral("直接打开")));
    EXPECT_TRUE(prompt->choice(LinkPrompt::kCopyId)->text().contains(QStringLiteral("复制网址")));
    EXPECT_TRUE(prompt->choice(LinkPrompt::kCancelId)->text().contains(QStringLiteral("取消")));
    delete prompt;
}

TEST_F(LinkPromptTest, ChoicesTurnRedUnderThePointerOnThePromptsBackground) {
    QPointer<LinkPrompt> prompt = open(QStringLiteral("http://a.cn"));
    for (const int id : {LinkPrompt::kOpenId, LinkPrompt::kCopyId, LinkPrompt::kCancelId}) {
        tekna::HyperLinkCtrl* link = prompt->choice(id);
        EXPECT_EQ(link->textColour(), QColor(0, 0, 255)) << id;
        // Enter must turn each choice red and Leave must turn it back to blue, checked one id at a
        // time.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(link, &enter);
        EXPECT_EQ(link->textColour(), QColor(255, 0, 0)) << id;
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(link, &leave);
        EXPECT_EQ(link->textColour(), QColor(0, 0, 255)) << id;
    }
    // The links leave the prompt's pale yellow showing around their text.
    const QImage shown = prompt->grab().toImage();
    const QRect cancel = prompt->choice(LinkPrompt::kCancelId)->geometry();
    // The top-right corner of the cancel link's rectangle must show the prompt's background, so
    // the link must not paint an opaque background of its own.
    EXPECT_EQ(shown.pixelColor(cancel.right(), cancel.top()), QColor(255, 255, 224));
    delete prompt;
}

TEST_F(LinkPromptTest, EachChoiceDoesItsWorkAndClosesThePrompt) {
    QPointer<LinkPrompt> prompt = open(QStringLiteral("www.a.cn/x"));
    choose(*prompt, LinkPrompt::kOpenId);
    settle();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("http://www.a.cn/x")));
    EXPECT_TRUE(prompt.isNull());

    // The clipboard is cleared first so that text left over from earlier cannot make the copy
    // check pass.
    QApplication::clipboard()->clear();
    // The non-ASCII path checks that the copied text is the address exactly as given.
    prompt = open(QStringLiteral("https://a.cn/复制"));
    choose(*prompt, LinkPrompt::kCopyId);
    settle();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("https://a.cn/复制"));
    EXPECT_TRUE(prompt.isNull());

    prompt = open(QStringLiteral("https://a.cn"));
    choose(*prompt, LinkPrompt::kCancelId);
    settle();
    EXPECT_TRUE(prompt.isNull());
    EXPECT_EQ(opened.size(), 1u) << "cancel opens nothing";
}

TEST_F(LinkPromptTest, DoesNotOpenAnAddressOfAnotherScheme) {
    // Choosing open on a refused scheme calls nothing, but it still closes the prompt.
    QPointer<LinkPrompt> prompt = open(QStringLiteral("file:///etc/passwd"));
    choose(*prompt, LinkPrompt::kOpenId);
    settle();
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(prompt.isNull());
}

TEST_F(LinkPromptTest, ClosesWhenItLosesActivation) {
    QPointer<LinkPrompt> prompt = open(QStringLiteral("http://a.cn"));
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(prompt, &deactivate);
    settle();
    EXPECT_TRUE(prompt.isNull());
    EXPECT_TRUE(opened.empty());
}

}  // namespace
}  // namespace chat
