#include "batch/linked_windows.h"

#include "platform/message_box.h"

namespace {

const QString kCaption = QStringLiteral("Gridscribe Pro");

void Inform(QWidget* owner, const QString& text) {
  platform::ShowMessage(owner, kCaption, text, platform::MessageButtons::Ok, platform::MessageIcon::Information);
}

}  // namespace

void ShowOptionsDialog(QWidget* owner) {
  Inform(owner, QStringLiteral("The conversion options cannot be changed in this build."));
}

void ShowAboutBox(QWidget* owner) {
  Inform(owner, QStringLiteral("Gridscribe Pro\nConverts Excel workbooks into PDF files.\n"
                               "Copyright (C) Tarnwick Software. All rights reserved."));
}

void OpenHelpTopic(QWidget* owner) {
  Inform(owner, QStringLiteral("The help is not installed with this build."));
}
