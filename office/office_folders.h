#pragma once
#include <QString>

// The office's own folders, all inside the private folder, so that no other user can see or
// take them: per slot "office-N/" (N = slot + 1) holds its print jobs, "office-N/book/" the
// copy of the workbook it loads, "office-N/tmp/" its temporary folder (its /tmp when
// confined).
namespace office {

QString SlotFolder(int slot);      // ends with '/'; "" when there is no private folder
QString SlotBookFolder(int slot);  // ends with '/'
QString SlotTempFolder(int slot);  // ends with '/'

// Makes the folder (and those above it) with access for this user only; true when it is there.
bool MakePrivateFolder(const QString& folder);
// Removes what is in the slot's folder: a run that was killed outright left it.
void EmptySlotFolder(int slot);

}  // namespace office
