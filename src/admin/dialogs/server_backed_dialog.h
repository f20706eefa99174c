#pragma once
// ServerBackedDialog: the base of the administration windows that show what the server answers.
// Such a window holds its kind's slot in the chat client's dialog slots from its making until it
// closes (so the answer reaches it, and a late answer reaches no closed window), and sends its
// query once it shows, waiting in the prompt over itself. The room may close while the prompt
// waits, and the window with it: nothing of the window is touched after the query returns.
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <optional>

#include "admin/dialogs/prompts_over.h"
#include "client/admin_dialog_slots.h"
#include "client/ports/prompt_port.h"

namespace chat {

template <class Answered>
class ServerBackedDialog : public QDialog, public Answered {
  public:
    ServerBackedDialog(DialogSlot<Answered>& slot, PromptsOver promptsOver, QWidget* parent)
        : QDialog(parent), promptsOver_(std::move(promptsOver)) {
        hold_.emplace(slot, *this);
    }

    void done(int result) override {
        // Answers that come after the window closed are no longer its.
        hold_.reset();
        QDialog::done(result);
    }

  protected:
    const PromptsOver& promptsOver() const { return promptsOver_; }
    // Sends the window's query and waits for the answer in `prompts`.
    virtual void query(PromptPort& prompts) = 0;

    void showEvent(QShowEvent* event) override {
        QDialog::showEvent(event);
        if (!queried_) {
            queried_ = true;
            // Once the window shows, so that the prompt waits over it.
            QTimer::singleShot(0, this, [this] {
                const std::unique_ptr<PromptPort> prompts = promptsOver_(this);
                query(*prompts);
            });
        }
    }

  private:
    PromptsOver promptsOver_;
    std::optional<typename DialogSlot<Answered>::Hold> hold_;
    bool queried_ = false;
};

}  // namespace chat
