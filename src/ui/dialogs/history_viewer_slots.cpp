/*
 * Keeps at most one room viewer and one person viewer. open closes whatever holds the slot, then
 * creates, places and shows the new viewer. close deletes at once and clears the slot, and the
 * destructor closes both.
 */
#include "ui/dialogs/history_viewer_slots.h"

#include "content/widgets/window_placement.h"

namespace chat {

HistoryViewerSlots::~HistoryViewerSlots() {
    closeAll();
}

CHisChat* HistoryViewerSlots::openRoomHistory(const ChatRecordFile& records, QWidget* owner) {
    return open(room_, records, {}, owner);
}

CHisChat* HistoryViewerSlots::openPersonHistory(const ChatRecordFile& records,
                                                std::string gbkAccount, QWidget* owner) {
    return open(person_, records, std::move(gbkAccount), owner);
}

void HistoryViewerSlots::closeAll() {
    close(room_);
    close(person_);
}

CHisChat* HistoryViewerSlots::open(QPointer<CHisChat>& slot, const ChatRecordFile& records,
                                   std::string filter, QWidget* owner) {
    close(slot);
    // The QPointer clears itself if the viewer deletes itself on close, so the slot never points
    // at a freed window.
    slot = new CHisChat(records, std::move(filter), owner);
    placeOverOwner(*slot, owner);
    slot->show();
    return slot.data();
}

void HistoryViewerSlots::close(QPointer<CHisChat>& slot) {
    // Deleted at once rather than later: the records it draws from may go right after this.
    delete slot.data();
    slot.clear();
}

}  // namespace chat
