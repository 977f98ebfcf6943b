/*
 * Gives the office tests an environment of their own and the means to check what an office leaves
 * behind. Folder points the process environment at a temporary folder on its first call, so it has
 * to come before an office is started; FixturePath calls it itself. Printed files are judged
 * through the programs pdfinfo and gs, and processes through signals and /proc.
 */
#include "office_test_environment.h"

#include "office/office_folders.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace office_test {

namespace {

// setenv changes this process, and the programs it starts afterwards inherit the values.
void Prepare(const QString& root) {
  for (const char* name : {"home", "config", "cache", "tmp", "system/psprint"}) QDir(root).mkpath(name);
  setenv("HOME", qPrintable(root + "/home"), 1);
  setenv("XDG_CONFIG_HOME", qPrintable(root + "/config"), 1);
  setenv("XDG_CACHE_HOME", qPrintable(root + "/cache"), 1);
  setenv("TMPDIR", qPrintable(root + "/tmp"), 1);
  unsetenv("XDG_RUNTIME_DIR");
  setenv("GRIDSCRIBE_SYSTEM_FOLDER", qPrintable(root + "/system"), 1);
  // The product's own printer; these tests print into files, so its port does nothing.
  QProcess::execute(QStringLiteral(TEST_SOURCE_DIR "/scripts/write-driver-config"),
                    {root + QStringLiteral("/system"), QStringLiteral("/bin/true")});
}

}  // namespace

QString Folder() {
  // One folder for the whole test program: the office profile in it is made only once.
  static QTemporaryDir folder;
  // The comma expression turns the call into a value, so the initialisation of a static runs
  // Prepare exactly once.
  static const bool prepared = (Prepare(folder.path()), true);
  (void)prepared;
  return folder.path();
}

QString FixturePath(const QString& name) {
  // The office runs confined: of the user's files it sees only what is in its slot's book
  // folder, so the fixture goes there.
  Folder();
  const QString folder = office::SlotBookFolder(0);
  office::MakePrivateFolder(folder);
  const QString copy = folder + name;
  // QFile::copy does not overwrite, so an earlier copy has to go first. A name without a fixture
  // still returns a path, but to no file, as the case of missing.xlsx needs.
  QFile::remove(copy);
  QFile::copy(QStringLiteral(TEST_SOURCE_DIR "/tests/fixtures/") + name, copy);
  return copy;
}

// Returns -1 when pdfinfo fails, takes over a minute or prints no page count.
int PdfPages(const QString& path) {
  QProcess pdfinfo;
  pdfinfo.start(QStringLiteral("pdfinfo"), {path});
  if (!pdfinfo.waitForFinished(60000) || pdfinfo.exitCode() != 0) return -1;
  static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"),
                                        QRegularExpression::MultilineOption);
  const QRegularExpressionMatch match = pages.match(QString::fromLatin1(pdfinfo.readAllStandardOutput()));
  return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QByteArrayList RenderedPages(const QString& path) {
  QTemporaryDir out;
  QProcess gs;
  gs.start(QStringLiteral("gs"), {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pgmraw", "-r72",
                                  "-sOutputFile=" + out.path() + "/%03d.pgm", path});
  gs.waitForFinished(120000);
  QByteArrayList pages;
  // The three digits in the file names make name order page order: 002.pgm comes before 010.pgm.
  for (const QString& name : QDir(out.path()).entryList({"*.pgm"}, QDir::Files, QDir::Name)) {
    QFile page(out.path() + "/" + name);
    if (page.open(QIODevice::ReadOnly)) pages.append(page.readAll());
  }
  return pages;
}

bool ProcessGroupExists(long groupId) {
  // Signal 0 is not delivered, it only asks. Just ESRCH means that the group is gone; a refusal
  // for lack of rights still proves that it exists. Ended members count until they are reaped.
  return kill(-static_cast<pid_t>(groupId), 0) == 0 || errno != ESRCH;
}

int OfficeChildren() {
  int count = 0;
  const QString self = QString::number(getpid());
  for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // Skips folders that are no process, and processes that ended since the listing.
    if (!stat.open(QIODevice::ReadOnly)) continue;
    // pid (comm) state ppid ...
    const QString text = QString::fromLocal8Bit(stat.readAll());
    // The name may hold blanks and brackets itself, so the fields are counted from the last
    // bracket: "42 (soffice.bin) S 7" leaves "S 7", and fields[1] is the parent 7.
    const int close = text.lastIndexOf(u')');
    const QStringList fields = text.mid(close + 2).split(u' ');
    if (fields.size() > 1 && fields[1] == self && text.contains(QStringLiteral("(soffice"))) ++count;
  }
  return count;
}

}  // namespace office_test
