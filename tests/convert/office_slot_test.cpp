#include "convert/office_slot.h"
#include "convert/office_worker.h"
#include "platform/paths.h"
#include "process_env.h"
#include "tests/platform/lock_holder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class OfficeSlots : public testing::Test {
 protected:
  void SetUp() override { UseIsolatedEnvironment(m_root.path()); }
  // A print job (or range, or part) of the slot left in the private folder.
  QString LeaveJob(int slot, const QString& rest) const {
    const QString path =
        GetTempFolder() + QStringLiteral("temp%1").arg(slot + 1, 4, 10, QLatin1Char('0')) + rest;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    return path;
  }
  QTemporaryDir m_root;
};

// Runs of one user take the lowest slot no other process holds; a slot whose run was
// killed is free again, and its leftovers go when it is claimed, never while it is held.
TEST_F(OfficeSlots, RunsTakeFreeSlotsAndAKilledRunsSlotComesBack) {
  LockHolder otherRun({QStringLiteral("office-slot-1"), QStringLiteral("office-slot-3")});
  ASSERT_TRUE(otherRun.Held());
  const QString othersJob = LeaveJob(0, QStringLiteral(".ps"));
  const QString killedRunsPart = LeaveJob(1, QStringLiteral(".range1.pdf"));
  RemoveStaleSlotJobs();
  EXPECT_TRUE(QFile::exists(othersJob));  // its run still holds the slot
  EXPECT_FALSE(QFile::exists(killedRunsPart));

  OfficeWorker first;
  OfficeWorker second;
  ASSERT_TRUE(first.ClaimSlot());
  ASSERT_TRUE(second.ClaimSlot());
  EXPECT_EQ(first.Slot(), 1);
  EXPECT_EQ(second.Slot(), 3);
  EXPECT_TRUE(first.ClaimSlot());  // holds one already: nothing changes
  EXPECT_EQ(first.Slot(), 1);
  EXPECT_EQ(SlotJobName(second.Slot()), QStringLiteral("temp0004.ps"));

  otherRun.Kill();
  OfficeWorker third;
  ASSERT_TRUE(third.ClaimSlot());
  EXPECT_EQ(third.Slot(), 0);
  EXPECT_FALSE(QFile::exists(othersJob));  // the killed run's job went with the claim
}

TEST_F(OfficeSlots, EveryTakenSlotIsRefusedWithTheReason) {
  QStringList all;
  for (int slot = 1; slot <= kMaxOfficeSlots; ++slot) all << QStringLiteral("office-slot-%1").arg(slot);
  LockHolder otherRuns(all);
  ASSERT_TRUE(otherRuns.Held());
  OfficeWorker worker;
  QString problem;
  EXPECT_FALSE(worker.ClaimSlot(&problem));
  EXPECT_EQ(problem, NoFreeSlotReason());
  EXPECT_FALSE(worker.HoldsSlot());
}

}  // namespace
