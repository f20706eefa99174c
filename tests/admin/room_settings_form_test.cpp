// The room settings and entry roles dialogs without their windows: the number fields, the block
// that "确定" sends, and the entry roles boxes for a mask and back.
#include "admin/room_settings_form.h"

#include <gtest/gtest.h>

#include "admin/dialog_numbers.h"

namespace {

using namespace chat;

std::string narrow(std::u16string_view text) {
    return {text.begin(), text.end()};
}

TEST(DialogNumbersTest, ReadsLikeTheSystemsDialogs) {
    struct Case {
        std::u16string text;
        int32_t asInteger;
        uint32_t asUnsigned;
    };
    const std::vector<Case> cases = {
        {u"", 0, 0},
        {u"0", 0, 0},
        {u"1500", 1500, 1500},
        {u"  42", 42, 42},
        {u"12ab", 12, 12},  // the digits before the first other character
        {u"abc", 0, 0},
        {u"-5", -5, 0},  // no sign in an unsigned field
        {u"+7", 7, 0},
        {u"-", 0, 0},
        {u"2147483647", 2147483647, 2147483647u},
        {u"2147483648", 0, 2147483648u},
        {u"-2147483648", INT32_MIN, 0},
        {u"-2147483649", 0, 0},
        {u"4294967295", 0, 4294967295u},
        {u"4294967296", 0, 0},
        {u"99999999999999999999", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(c.text));
        EXPECT_EQ(dialogInteger(c.text), c.asInteger);
        EXPECT_EQ(dialogUnsigned(c.text), c.asUnsigned);
    }
    EXPECT_EQ(decimalText(-1), u"-1");
    EXPECT_EQ(decimalText(4294967295), u"4294967295");
}

class RoomSetFormTest : public ::testing::Test {
  protected:
    RoomSettingBlock room() const {
        RoomSettingBlock settings;
        settings.roomId = 7;
        settings.maxPeople = 500;
        settings.speechIntervalMs = 3000;
        settings.maxCharacters = 512;
        settings.maxPictures = 2;
        settings.allowCustomTextStyle = true;
        settings.allowPictures = false;
        settings.firstSpeechVerification = true;
        return settings;
    }
};

TEST_F(RoomSetFormTest, FieldsShowTheBlock) {
    const RoomSetFields fields = roomSetFields(room());
    EXPECT_EQ(fields, (RoomSetFields{u"500", u"3000", u"512", u"2", false, true, true}));
    RoomSettingBlock huge = room();
    huge.speechIntervalMs = 0xFFFFFFFF;  // beyond the signed range: shown as the signed number
    EXPECT_EQ(roomSetFields(huge).speechInterval, u"-1");
    EXPECT_EQ(editedRoomSettings(huge, roomSetFields(huge)), huge);
}

TEST_F(RoomSetFormTest, OnlyWhatTheDialogChangesDiffers) {
    RoomSetFields typed = roomSetFields(room());
    typed.allowPictures = true;
    RoomSettingBlock expected = room();
    expected.allowPictures = true;
    EXPECT_EQ(editedRoomSettings(room(), typed), expected);

    // Max people is not read back from its field.
    typed.maxPeople = u"9";
    EXPECT_EQ(editedRoomSettings(room(), typed).maxPeople, 500u);
}

TEST_F(RoomSetFormTest, EmptyOrUnreadableNumbersSendZero) {
    RoomSetFields typed = roomSetFields(room());
    typed.speechInterval = u"";
    typed.maxCharacters = u"x";
    typed.maxPictures = u" 3";
    const RoomSettingBlock sent = editedRoomSettings(room(), typed);
    EXPECT_EQ(sent.speechIntervalMs, 0u);
    EXPECT_EQ(sent.maxCharacters, 0u);
    EXPECT_EQ(sent.maxPictures, 3u);
}

TEST(EntryRolesFormTest, MaskToBoxesAndBack) {
    struct Case {
        uint32_t mask;
        EntryRoles roles;  // boxes: VIP, instructor, customer service, company staff, sysadmin
    };
    const std::vector<Case> cases = {
        {0, {false, {false, false, false, false, false}}},
        {0x11, {true, {true, true, false, false, false}}},
        {0x02, {true, {false, false, true, false, false}}},
        {0x1F, {true, {true, true, true, true, true}}},
        {0x0C, {true, {false, false, false, true, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(entryRolesOf(c.mask), c.roles);
        EXPECT_EQ(allowLevelOf(c.roles), c.mask);
    }
}

TEST(EntryRolesFormTest, FirstRadioOrNoBoxLetsEverybodyIn) {
    EntryRoles roles = entryRolesOf(0x11);
    roles.onlyListed = false;  // greyed boxes keep their checks, and count for nothing
    EXPECT_EQ(roles.checked[0], true);
    EXPECT_EQ(allowLevelOf(roles), 0u);
    EXPECT_EQ(allowLevelOf(EntryRoles{true, {}}), 0u);
    // A bit without a box (the room roles) shows the second radio with nothing checked.
    EXPECT_EQ(entryRolesOf(0x20), (EntryRoles{true, {}}));
}

}  // namespace
