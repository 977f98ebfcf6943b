#include "convert/office_slot.h"

#include "office/office_folders.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>

#include <utility>

namespace {

QString SlotJobStem(int slot) {
  return QStringLiteral("temp%1").arg(slot + 1, 4, 10, QLatin1Char('0'));
}

// The slot was free, so its print jobs, ranges and parts, the workbook's copy and the office's
// temporary files are left from a run killed outright (older runs kept the jobs in the
// private folder itself).
void RemoveStaleJobs(int slot) {
  office::EmptySlotFolder(slot);
  const QString tempFolder = GetTempFolder();
  if (tempFolder.isEmpty()) return;
  const QStringList leftovers =
      QDir(tempFolder).entryList({SlotJobStem(slot) + u'*'}, QDir::Files | QDir::System);
  for (const QString& name : leftovers) QFile::remove(tempFolder + name);
}

platform::FileLock TakeSlotLock(int slot, QString* problem = nullptr) {
  return platform::FileLock::TryTake(QStringLiteral("office-slot-%1").arg(slot + 1), problem);
}

}  // namespace

void RemoveStaleSlotJobs() {
  const QString tempFolder = GetTempFolder();
  if (tempFolder.isEmpty()) return;
  QList<int> stale;
  for (const QString& name :
       QDir(tempFolder)
           .entryList({QStringLiteral("temp[0-9][0-9][0-9][0-9]*")}, QDir::Files | QDir::System)) {
    const int slot = name.mid(4, 4).toInt() - 1;
    if (slot >= 0 && !stale.contains(slot)) stale << slot;
  }
  for (const QString& name : QDir(tempFolder).entryList({QStringLiteral("office-*")}, QDir::Dirs)) {
    const int slot = name.mid(7).toInt() - 1;
    if (slot >= 0 && !stale.contains(slot)) stale << slot;
  }
  for (const int slot : stale) {
    const platform::FileLock lock = TakeSlotLock(slot);  // held while its jobs go
    if (lock.IsHeld()) RemoveStaleJobs(slot);
  }
}

QString SlotJobName(int slot) {
  return SlotJobStem(slot) + QStringLiteral(".ps");
}

bool ClaimOfficeSlot(int& slot, platform::FileLock& lock, QString* problem) {
  for (int candidate = 0; candidate < kMaxOfficeSlots; ++candidate) {
    QString cannotCreate;
    platform::FileLock taken = TakeSlotLock(candidate, &cannotCreate);
    if (!cannotCreate.isEmpty()) {
      // Not another run's slot: the user's cache folder cannot take the lock at all.
      if (problem) *problem = cannotCreate;
      return false;
    }
    if (!taken.IsHeld()) continue;
    slot = candidate;
    lock = std::move(taken);
    RemoveStaleJobs(slot);
    return true;
  }
  if (problem) *problem = NoFreeSlotReason();
  return false;
}

QString NoFreeSlotReason() {
  return QStringLiteral("%1 conversions of this user are running already").arg(kMaxOfficeSlots);
}
