#pragma once
#include <QString>

// What a message to the user says and which answers it offers. The conversion core
// builds these without knowing who shows them.
namespace platform {

enum class MessageButtons { Ok, YesNo };
enum class MessageIcon { None, Information, Exclamation, Question };
enum class MessageAnswer { Ok, Yes, No };

struct MessageRequest {
  QString caption;
  QString text;
  MessageButtons buttons = MessageButtons::Ok;
  MessageIcon icon = MessageIcon::None;
};

// The answer nobody has to click for: No to a question, OK to a notice.
inline MessageAnswer SafeAnswer(MessageButtons buttons) {
  return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
}

}  // namespace platform
