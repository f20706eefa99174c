/*
 * Empties the chat box, fills it with one laid-out history page, and scrolls it to the bottom.
 */
#include "content/widgets/chat_box_history.h"

#include "content/widgets/chat_box.h"

namespace chat {

void renderHistoryPage(ChatBox& box, std::span<const StoredMessage> pageMessages,
                       int32_t firstNumber) {
    box.clearBox();
    box.appendRuns(layoutHistoryPage(pageMessages, firstNumber));
    box.scrollToBottom();
}

}  // namespace chat
