#pragma once
class QAction;
class QObject;

// The main window's commands, one action each: the toolbar, the menu bar and the list's
// context menu show the same action, so a command's icon, shortcut, tips and whether it
// may run now are set once. The toolbar shows an action's icon text, the menus its text.
struct WindowActions {
  QAction* addFiles = nullptr;
  QAction* addFolder = nullptr;
  QAction* remove = nullptr;
  QAction* openPdf = nullptr;
  QAction* openFolder = nullptr;
  QAction* convert = nullptr;
  QAction* options = nullptr;
  QAction* log = nullptr;
  QAction* help = nullptr;
  QAction* about = nullptr;
  QAction* exit = nullptr;

  // The action of a command id (the toolbar's, the context menu's), or null.
  QAction* ForCommand(int id) const;
};

// Makes the actions, owned by `owner`; nothing is connected yet.
WindowActions CreateWindowActions(QObject* owner);
