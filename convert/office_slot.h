#pragma once
#include "platform/file_lock.h"

#include <QString>

// Offices that run at the same time, in one process or in several of the same user, each
// take a slot: its number picks the office's private profile and the name of its print
// job, and a lock ("office-slot-N") keeps every other run off it while it is held.

// So many runs of one user convert side by side at most.
inline constexpr int kMaxOfficeSlots = 64;

// Takes the lowest free slot into slot and lock and removes the print jobs a killed run left
// in it. False, with why, when every slot is taken or no lock can be made.
bool ClaimOfficeSlot(int& slot, platform::FileLock& lock, QString* problem = nullptr);

// Removes the print jobs, ranges and parts of every slot that no run holds: a run killed
// outright left them.
void RemoveStaleSlotJobs();

// The print job of the office in the slot: "temp0001.ps" for the first, "temp0002.ps" for
// the second, and so on; its ranges and parts begin with the same stem.
QString SlotJobName(int slot);

// Why no office could be started when every slot is taken.
QString NoFreeSlotReason();
