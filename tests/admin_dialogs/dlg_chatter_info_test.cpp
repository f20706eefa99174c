// The chatter details dialog: its four read-only fields and their copy buttons.
#include "admin/dialogs/dlg_chatter_info.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "admin/address_text.h"
#include "util/text_codec.h"

namespace chat {
namespace {

// The fields come in the order account, nickname, IP, MAC and are reached by casting 0 to 3 to
// Field. The GBK account is shown decoded, the IP dotted and the MAC as upper-case hex. Each copy
// button places exactly its own field's text on the clipboard.
TEST(DlgChatterInfoTest, ShowsTheFourFieldsAndCopiesTheChosenOne) {
    ChatterRecord record;
    record.account = utf8ToGbk("张三_01");
    record.nickname = u"小张";
    record.ip = wireIpOf({10, 2, 3, 4});
    record.mac = {0x00, 0xE0, 0x4C, 0x68, 0x12, 0xAB};
    DlgChatterInfo info(record);
    EXPECT_EQ(info.windowTitle(), QStringLiteral("用户信息"));
    const QStringList expected = {QStringLiteral("张三_01"), QStringLiteral("小张"),
                                  QStringLiteral("10.2.3.4"), QStringLiteral("00E04C6812AB")};
    for (int i = 0; i < 4; ++i) {
        const auto which = static_cast<DlgChatterInfo::Field>(i);
        EXPECT_EQ(info.field(which)->text(), expected[i]);
        EXPECT_TRUE(info.field(which)->isReadOnly());
        QTest::mouseClick(info.copyButton(which), Qt::LeftButton);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), expected[i]);
    }
}

// The test uses the system clipboard, which is shared state. It seeds the clipboard first so that
// copying an empty field can be seen to leave the text there.
TEST(DlgChatterInfoTest, CopyingAnEmptyFieldLeavesTheClipboardAlone) {
    ChatterRecord record;  // no account, no nickname
    DlgChatterInfo info(record);
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    QTest::mouseClick(info.copyButton(DlgChatterInfo::Account), Qt::LeftButton);
    QTest::mouseClick(info.copyButton(DlgChatterInfo::Nickname), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
}

}  // namespace
}  // namespace chat
