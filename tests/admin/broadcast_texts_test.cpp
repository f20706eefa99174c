// The announcement, rolling message and system message dialogs without their windows.
#include "admin/broadcast_texts.h"

#include <gtest/gtest.h>

namespace {

using namespace chat;

TEST(BroadcastTextsTest, EditsHoldTheirLengthWithoutSplittingACharacter) {
    const std::u16string long600(600, u'字');
    EXPECT_EQ(editPrefix(long600, kAnnouncementEditCharacters).size(), 512u);
    // A character outside the basic plane that would straddle the limit stays out whole.
    const std::u16string straddling = std::u16string(511, u'a') + u"\U0001F600";
    EXPECT_EQ(editPrefix(straddling, kAnnouncementEditCharacters), std::u16string(511, u'a'));
    EXPECT_EQ(readMessageEdit(std::u16string(200, u'x')), std::u16string(127, u'x'));

    // A multi-line edit holds its line breaks as two characters.
    EXPECT_EQ(multiLineEditText(u"一\n二\n"), u"一\r\n二\r\n");
    struct Case {
        std::u16string text;
        size_t room;
        size_t fits;
    };
    const std::vector<Case> cases = {
        {u"ab\ncd", 6, 5},       {u"ab\ncd", 5, 4},       {u"ab\ncd", 4, 3},
        {u"ab\ncd", 3, 2},  // the break does not fit whole
        {u"a\U0001F600b", 2, 1}, {u"a\U0001F600b", 3, 3}, {u"", 5, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(multiLinePrefixLength(c.text, c.room), c.fits);
    }
    EXPECT_EQ(readMessageEdit(u"短"), u"短");
}

TEST(BroadcastTextsTest, RollingMessageIsReadThenTrimmed) {
    struct Case {
        std::u16string text;
        std::u16string interval;
        RollingMessageInput read;
    };
    const std::vector<Case> cases = {
        {u"  请文明聊天\t\r\n", u"300", {u"请文明聊天", 300}},
        {u"\x01\x1f中 间 空 格", u"0", {u"中 间 空 格", 0}},
        {u"   ", u"", {u"", 0}},
        {u"x", u"40000", {u"x", 40000}},  // outside the up-down's range: sent as typed
        // Read to 127 characters first, so the blanks at the cut are trimmed too.
        {std::u16string(126, u'a') + u"  b", u"5", {std::u16string(126, u'a'), 5}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rollingMessageOf(c.text, c.interval), c.read);
    }
}

TEST(BroadcastTextsTest, SystemMessageDialogStartsFromTheMainWindowsValues) {
    EXPECT_EQ(systemMessageStart({u"维护通知", 600}),
              (SystemMessageStart{u"维护通知", u"600", false}));
    EXPECT_EQ(systemMessageStart({u"", 0}), (SystemMessageStart{u"", u"0", true}));
    EXPECT_EQ(systemMessageStart({u"", 600}).deleteAll, true);
}

TEST(BroadcastTextsTest, SystemMessageDeleteBoxSendsNothingElse) {
    EXPECT_EQ(systemMessageOf(true, u"维护通知", u"600"), (SystemNotice{}));
    EXPECT_EQ(systemMessageOf(false, u"  维护通知 ", u"600"), (SystemNotice{u"  维护通知 ", 600}));
    EXPECT_EQ(systemMessageOf(false, std::u16string(128, u'x'), u"1").text.size(), 127u);
    EXPECT_EQ(systemMessageOf(false, u"x", u"abc").intervalSeconds, 0u);
}

}  // namespace
