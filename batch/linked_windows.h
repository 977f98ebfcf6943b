#pragma once

class QWidget;

// The windows of the other subsystems that the main window opens. Each command reaches
// them only through these functions.

// The options dialog, modal; its result is not looked at.
void ShowOptionsDialog(QWidget* owner);
// The About box, modal.
void ShowAboutBox(QWidget* owner);
// The help's overview page.
void OpenHelpTopic(QWidget* owner);
