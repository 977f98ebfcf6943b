/*
 * Derives the folders of a slot from the private temporary folder, restricts them to their owner
 * and clears them.
 */
#include "office/office_folders.h"

#include "platform/folders.h"

#include <QDir>
#include <QFile>

namespace office {

QString SlotFolder(int slot) {
  const QString privateFolder = platform::TempFolder();
  if (privateFolder.isEmpty()) return {};
  // Slot 0 gives "office-1/", slot 1 "office-2/".
  return privateFolder + QStringLiteral("office-%1/").arg(slot + 1);
}

QString SlotBookFolder(int slot) {
  return SlotFolder(slot) + QStringLiteral("book/");
}

QString SlotTempFolder(int slot) {
  return SlotFolder(slot) + QStringLiteral("tmp/");
}

bool MakePrivateFolder(const QString& folder) {
  if (folder.isEmpty() || !QDir().mkpath(folder)) return false;
  return QFile::setPermissions(folder,
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void EmptySlotFolder(int slot) {
  const QString folder = SlotFolder(slot);
  // QDir takes an empty path as the current directory, which the removal below would then delete.
  if (folder.isEmpty()) return;
  QDir(folder).removeRecursively();
}

}  // namespace office
