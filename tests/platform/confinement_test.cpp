// What a confined program may start: the system's programs, except those hidden from it.
#include "platform/confinement.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

namespace {

QString RunConfined(const platform::Confinement& confinement, const std::string& script) {
  const std::vector<std::string> argv = platform::ConfinedCommand(confinement, {"/bin/sh", "-c", script});
  QStringList arguments;
  for (size_t i = 1; i < argv.size(); ++i) arguments << QString::fromStdString(argv[i]);
  QProcess run;
  run.start(QString::fromStdString(argv[0]), arguments);
  if (!run.waitForFinished(30000)) {
    run.kill();
    run.waitForFinished();
    return QStringLiteral("did not finish");
  }
  return QString::fromLocal8Bit(run.readAllStandardOutput()) +
         QString::fromLocal8Bit(run.readAllStandardError());
}

// A hidden program fails to start (126: found but not executable) while its neighbours still
// run; a hidden program this machine does not have is no reason to refuse the start.
TEST(Confinement, AHiddenProgramCannotBeStartedAndItsNeighboursCan) {
  if (const QString problem = platform::ConfinementProblem(); !problem.isEmpty())
    GTEST_SKIP() << problem.toStdString();
  platform::Confinement confinement;
  // /bin/env is /usr/bin/env through the link of a merged /usr: the file itself gets covered.
  confinement.hiddenPrograms = {QStringLiteral("/bin/env"), QStringLiteral("/usr/bin/no-such-program")};
  EXPECT_EQ(RunConfined(confinement, "/usr/bin/env true 2>/dev/null; echo $?; /usr/bin/true; echo $?"),
            QStringLiteral("126\n0\n"));
  EXPECT_EQ(RunConfined(platform::Confinement{}, "/usr/bin/env true; echo $?"), QStringLiteral("0\n"));
}

}  // namespace
