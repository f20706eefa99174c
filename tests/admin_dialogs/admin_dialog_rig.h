#pragma once
// What the tests of the administration windows share: a recording administration link with its
// requests, and wait prompts that are recorded and return at once (as if the answer had come).
#include <QWidget>

#include <memory>

#include "admin/admin_requests.h"
#include "admin/dialogs/prompts_over.h"
#include "admin/recording_admin_link.h"
#include "protocol/commands/commands.h"

namespace chat::test {

struct AdminDialogRig {
    PromptsOver recordingPrompts() {
        return [this](QWidget*) { return std::make_unique<ForwardingPrompts>(link.ownPrompts); };
    }

    RecordingAdminLink link;
    AdminRequests requests{link};
};

}  // namespace chat::test
