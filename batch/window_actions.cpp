/*
 * Builds one QAction per command and finds it again by command id. The look of an action comes
 * from two places: menu text and shortcut are given here, while icon, icon text and tips are
 * looked up in the toolbar and string tables under the same id. CreateWindowActions fills the
 * struct once, and ForCommand then maps ids to those shared pointers.
 */
#include "batch/window_actions.h"

#include "batch/toolbar_commands.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>

namespace {

struct ActionLook {
  int id;
  const char* menuText;
  QKeySequence keys;
};

QAction* MakeAction(QObject* owner, const ActionLook& look) {
  auto* action = new QAction(QString::fromUtf8(look.menuText), owner);
  // The decimal id serves as object name, for example "105" for kCmdAddFiles.
  action->setObjectName(QString::number(look.id));
  action->setShortcut(look.keys);
  // A command with no toolbar slot, such as kCmdRemoveFile, leaves the loop without an icon.
  // Separators have id 0, which no command uses, so they are passed over.
  for (const ToolbarSlot& slot : ToolbarSlots()) {
    if (slot.id != look.id) continue;
    action->setIcon(QIcon(slot.image));
    action->setIconText(slot.text);
  }
  // For an id without a string the tip is empty, and QAction then shows its own text as the
  // tooltip.
  const QString tip = ResourceString(look.id);
  action->setToolTip(tip);
  action->setStatusTip(tip);
  return action;
}

}  // namespace

WindowActions CreateWindowActions(QObject* owner) {
  WindowActions actions;
  actions.addFiles = MakeAction(owner, {kCmdAddFiles, "&Add File", QKeySequence::Open});
  actions.addFolder = MakeAction(owner, {kCmdAddFolder, "Add F&older...", QKeySequence()});
  actions.remove = MakeAction(owner, {kCmdRemoveFile, "&Remove File", QKeySequence::Delete});
  actions.openPdf = MakeAction(owner, {kCmdOpenPdf, "Open &PDF", QKeySequence()});
  actions.openFolder = MakeAction(owner, {kCmdOpenFolder, "Open &Folder", QKeySequence()});
  actions.convert = MakeAction(owner, {kCmdConvert, "&Convert", QKeySequence(Qt::Key_F5)});
  actions.options = MakeAction(owner, {kCmdOptions, "&Options...", QKeySequence()});
  actions.log = MakeAction(owner, {kCmdLogFolder, "&Log", QKeySequence()});
  actions.help = MakeAction(owner, {kCmdHelp, "&Help", QKeySequence::HelpContents});
  actions.about = MakeAction(owner, {kCmdAboutBox, "About Gridscribe Pro...", QKeySequence()});
  actions.exit = MakeAction(owner, {kCmdExit, "E&xit", QKeySequence::Quit});
  // Delete acts on the list only: in another control it keeps its own meaning.
  actions.remove->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  return actions;
}

// Two pairs of ids share an action: kCmdAddFile with kCmdAddFiles, and kCmdAbout with
// kCmdAboutBox. Other ids, including a separator's 0, give null, so callers must check.
QAction* WindowActions::ForCommand(int id) const {
  switch (id) {
    case kCmdAddFiles:
    case kCmdAddFile:
      return addFiles;
    case kCmdAddFolder:
      return addFolder;
    case kCmdRemoveFile:
      return remove;
    case kCmdOpenPdf:
      return openPdf;
    case kCmdOpenFolder:
      return openFolder;
    case kCmdConvert:
      return convert;
    case kCmdOptions:
      return options;
    case kCmdLogFolder:
      return log;
    case kCmdHelp:
      return help;
    case kCmdAbout:
    case kCmdAboutBox:
      return about;
    case kCmdExit:
      return exit;
  }
  return nullptr;
}
