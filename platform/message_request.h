#pragma once
#include <QString>

// What a message to the user says and which answers it offers. The conversion core
// builds these without knowing who shows them.
namespace platform {

// YesNoAll adds "Yes to all" and "No to all": a question asked once per item of a run.
enum class MessageButtons { Ok, YesNo, YesNoAll };
enum class MessageIcon { None, Information, Exclamation, Question };
enum class MessageAnswer { Ok, Yes, No, YesToAll, NoToAll };

struct MessageRequest {
  QString caption;
  QString text;
  MessageButtons buttons = MessageButtons::Ok;
  MessageIcon icon = MessageIcon::None;
};

// The answer nobody has to click for: No to a question, OK to a notice.
inline MessageAnswer SafeAnswer(MessageButtons buttons) {
  return buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::No;
}

// Whether an answer says yes, for this item or for all.
inline bool IsYes(MessageAnswer answer) {
  return answer == MessageAnswer::Yes || answer == MessageAnswer::YesToAll;
}

}  // namespace platform
