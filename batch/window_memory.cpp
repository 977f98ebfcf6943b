/*
 * Carries window geometry, column layout and a folder path between program runs through the
 * user-scope settings store. Each function opens the store afresh through one helper, so what is
 * written is later read under the same key; both writers end with a sync.
 */
#include "batch/window_memory.h"

#include "platform/settings_store.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QWidget>

namespace window_memory {
namespace {

using platform::SettingsStore;

SettingsStore Store() {
  return SettingsStore(SettingsStore::Scope::User, QStringLiteral("Tarnwick"),
                       QStringLiteral("gridscribepro"), QStringLiteral("Window"));
}

}  // namespace

void RestoreWindow(QWidget* window, QHeaderView* columns) {
  const SettingsStore store = Store();
  if (const auto geometry = store.ReadBinary(QStringLiteral("geometry"))) window->restoreGeometry(*geometry);
  if (const auto state = store.ReadBinary(QStringLiteral("columns"))) columns->restoreState(*state);
}

void SaveWindow(const QWidget* window, const QHeaderView* columns) {
  SettingsStore store = Store();
  store.WriteBinary(QStringLiteral("geometry"), window->saveGeometry());
  store.WriteBinary(QStringLiteral("columns"), columns->saveState());
  store.Sync();
}

QString LastFileFolder() {
  const auto folder = Store().ReadText(QStringLiteral("lastFolder"));
  // The remembered folder may have been deleted or unmounted since, so it counts only while it is
  // still a directory.
  if (folder && QFileInfo(*folder).isDir()) return *folder;
  return QDir::homePath();
}

void RememberFileFolder(const QString& folder) {
  SettingsStore store = Store();
  store.WriteText(QStringLiteral("lastFolder"), folder);
  store.Sync();
}

}  // namespace window_memory
