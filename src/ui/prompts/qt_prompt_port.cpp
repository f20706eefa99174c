#include "ui/prompts/qt_prompt_port.h"

#include "util/widgets/modal_window.h"

#include "ui/prompts/dlg_modal_prompt.h"

namespace chat {

int QtPromptPort::showModalPrompt(const std::string& utf8Text, bool cancellable) {
    // The prompt is a child of its owner, and the owner may be destroyed while the prompt waits
    // (a fatal error closes all prompts and then the main window): the prompt lives on the heap and
    // its result is taken when it finishes, not from what is left after its loop returns.
    const tekna::ModalWindow<CDlgModalPrompt> prompt(
        new CDlgModalPrompt(owner_, QString::fromStdString(utf8Text), cancellable));
    int result = 0;
    QObject::connect(prompt.get(), &QDialog::finished, prompt.get(),
                     [&result](int code) { result = code; });
    prompt.exec(nullptr);
    return result;
}

void QtPromptPort::closeAllPrompts() {
    CDlgModalPrompt::closeAll();
}

bool QtPromptPort::promptOpen() const {
    return CDlgModalPrompt::openCount() != 0;
}

}  // namespace chat
