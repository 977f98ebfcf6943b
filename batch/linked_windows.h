#pragma once

class QWidget;

// The support windows that the main window's commands open.

// The About box, modal to the owner; returns at once.
void ShowAboutBox(QWidget* owner);
// The help's overview page.
void OpenHelpTopic(QWidget* owner);
