#pragma once
#include "platform/message_request.h"

#include <QString>

#include <functional>

class QWidget;

// Every message the program shows goes through ShowMessage. Without a display
// (the offscreen platform) the text goes to standard error and the safe answer is
// taken, so a converter on a server never waits for a click. Tests script answers.
namespace ui {

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;
using platform::MessageRequest;

using MessageScript = std::function<MessageAnswer(const MessageRequest&)>;

MessageAnswer ShowMessage(QWidget* owner, const QString& caption, const QString& text, MessageButtons buttons,
                          MessageIcon icon);

// ShowMessage without waiting: the box opens window-modal and `answered` hears the answer
// when it closes (at once when there is no display or a script answers).
void OpenMessage(QWidget* owner, const MessageRequest& request, std::function<void(MessageAnswer)> answered);

// False on the offscreen platform: then messages go to standard error.
bool HasDisplay();

// Installs (or, with an empty function, removes) the answers given in place of the user.
void SetMessageScript(MessageScript script);

}  // namespace ui
