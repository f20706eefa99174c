/*
 * Converts between a room's setting block and the settings dialog's texts. It also converts
 * between an entry mask and the entry roles dialog's radio and boxes.
 */
#include "admin/room_settings_form.h"

#include "admin/dialog_numbers.h"

namespace chat {

namespace {

// The block's numbers show as signed decimal numbers.
std::u16string signedDecimal(uint32_t value) {
    // The unsigned value is reinterpreted as int32 before formatting, so 4294967295 becomes -1.
    return decimalText(static_cast<int32_t>(value));
}

}  // namespace

RoomSetFields roomSetFields(const RoomSettingBlock& settings) {
    RoomSetFields fields;
    fields.maxPeople = signedDecimal(settings.maxPeople);
    fields.speechInterval = signedDecimal(settings.speechIntervalMs);
    fields.maxCharacters = signedDecimal(settings.maxCharacters);
    fields.maxPictures = signedDecimal(settings.maxPictures);
    fields.allowPictures = settings.allowPictures;
    fields.allowCustomTextStyle = settings.allowCustomTextStyle;
    fields.firstSpeechVerification = settings.firstSpeechVerification;
    return fields;
}

RoomSettingBlock editedRoomSettings(RoomSettingBlock settings, const RoomSetFields& typed) {
    settings.speechIntervalMs = static_cast<uint32_t>(dialogInteger(typed.speechInterval));
    settings.maxCharacters = static_cast<uint32_t>(dialogInteger(typed.maxCharacters));
    settings.maxPictures = static_cast<uint32_t>(dialogInteger(typed.maxPictures));
    settings.allowPictures = typed.allowPictures;
    settings.allowCustomTextStyle = typed.allowCustomTextStyle;
    settings.firstSpeechVerification = typed.firstSpeechVerification;
    return settings;
}

EntryRoles entryRolesOf(uint32_t allowLevel) {
    EntryRoles roles;
    // Any nonzero mask selects the second radio, even one whose bits match no box. In that case no
    // box is checked, and allowLevelOf gives back 0.
    roles.onlyListed = allowLevel != 0;
    for (size_t i = 0; i < kEntryRoleBoxes.size(); ++i) {
        roles.checked[i] = (allowLevel & kEntryRoleBoxes[i].bit) != 0;
    }
    return roles;
}

uint32_t allowLevelOf(const EntryRoles& roles) {
    uint32_t allowLevel = 0;
    // With the first radio selected, boxes still checked while greyed are ignored and 0 is sent.
    if (!roles.onlyListed) {
        return allowLevel;
    }
    for (size_t i = 0; i < kEntryRoleBoxes.size(); ++i) {
        if (roles.checked[i]) {
            allowLevel |= kEntryRoleBoxes[i].bit;
        }
    }
    return allowLevel;
}

}  // namespace chat
