#include "platform/file_lock.h"
#include "platform/folders.h"
#include "process_env.h"
#include "tests/platform/lock_holder.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using platform::FileLock;

class FileLockTest : public testing::Test {
 protected:
  void SetUp() override { UseIsolatedEnvironment(m_root.path()); }
  QTemporaryDir m_root;
};

// One holder at a time, whether the other is an object of this process or another process;
// the lock is free again as soon as its holder is gone, however it held it.
TEST_F(FileLockTest, OneHolderAtATimeUntilItIsGone) {
  {
    FileLock first = FileLock::TryTake(QStringLiteral("slot"));
    ASSERT_TRUE(first.IsHeld());
    QString problem;
    EXPECT_FALSE(FileLock::TryTake(QStringLiteral("slot"), &problem).IsHeld());
    EXPECT_EQ(problem, QString());  // taken, which is no problem
    EXPECT_TRUE(FileLock::TryTake(QStringLiteral("other")).IsHeld());
    FileLock moved = std::move(first);
    EXPECT_FALSE(first.IsHeld());
    EXPECT_FALSE(FileLock::TryTake(QStringLiteral("slot")).IsHeld());
  }
  EXPECT_TRUE(FileLock::TryTake(QStringLiteral("slot")).IsHeld());
  EXPECT_TRUE(QFile::exists(platform::UserCacheFolder() + QStringLiteral("/slot.lock")));

  for (const bool keepForLife : {false, true}) {
    SCOPED_TRACE(keepForLife ? "kept for life" : "held by its object");
    LockHolder other({QStringLiteral("slot"), QStringLiteral("other")}, keepForLife);
    ASSERT_TRUE(other.Held());
    EXPECT_FALSE(FileLock::TryTake(QStringLiteral("slot")).IsHeld());
    EXPECT_FALSE(FileLock::TryTake(QStringLiteral("other")).IsHeld());
    other.Kill();
    EXPECT_TRUE(FileLock::TryTake(QStringLiteral("slot")).IsHeld());
    EXPECT_TRUE(FileLock::TryTake(QStringLiteral("other")).IsHeld());
  }
}

// A cache folder that cannot take the lock file is a problem, not a lock that is taken.
TEST_F(FileLockTest, LockFileThatCannotBeMadeIsAProblem) {
  ASSERT_TRUE(QFile::link(QStringLiteral("/nonexistent"),
                          platform::UserCacheFolder() + QStringLiteral("/slot.lock")));
  QString problem;
  EXPECT_FALSE(FileLock::TryTake(QStringLiteral("slot"), &problem).IsHeld());
  EXPECT_TRUE(problem.startsWith(QStringLiteral("cannot create "))) << problem.toStdString();
}

}  // namespace
