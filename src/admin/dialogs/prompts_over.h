#pragma once
// How an administration window gets the wait prompt over itself: the program's prompt port centred
// over the window (tests give a recording one).
#include <functional>
#include <memory>

class QWidget;

namespace chat {

class PromptPort;

using PromptsOver = std::function<std::unique_ptr<PromptPort>(QWidget* over)>;

}  // namespace chat
