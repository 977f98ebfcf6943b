/*
 * Looks at a conversion's results from outside, through shell commands, /proc and folder listings.
 * The process searches tell one test's programs from another's by finding its root path in the
 * command line, so root must be distinctive. Each result is a snapshot of that moment.
 */
#include "pdf_tools.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

QString Shell(const QString& command) {
  QProcess process;
  process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
  // Waits at most 60 seconds. Standard error follows standard output as a block, so the order
  // between the two is lost.
  process.waitForFinished(60000);
  return QString::fromUtf8(process.readAllStandardOutput()) +
         QString::fromUtf8(process.readAllStandardError());
}

int PageCount(const QString& pdf) {
  const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
  // A line such as "Pages:   3" gives 3; output without one, as when pdfinfo can't read the file,
  // gives -1. The path stands in single quotes, so it may hold spaces but no single quote.
  const auto match = pages.match(Shell(QStringLiteral("pdfinfo '%1'").arg(pdf)));
  return match.hasMatch() ? match.captured(1).toInt() : -1;
}

namespace {

// Processes whose command line names both program and root (a zombie's is empty).
QStringList ProcessesNaming(const QString& root, const QByteArray& program) {
  QStringList found;
  for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    // A process can end between the listing and this open; it is then passed over.
    if (!cmdline.open(QIODevice::ReadOnly)) continue;
    const QByteArray text = cmdline.readAll();
    if (text.contains(program) && text.contains(root.toUtf8())) found << pid;
  }
  return found;
}

}  // namespace

QStringList LeftoverOffices(const QString& root) {
  return ProcessesNaming(root, "soffice");
}

QStringList LeftoverEngines(const QString& root) {
  return ProcessesNaming(root, "gridscribe-distil");
}

QStringList OfficeTemporaryLeftovers(const QString& root) {
  QStringList found;
  QDirIterator entries(root, {QStringLiteral("lu*.tmp")}, QDir::AllEntries | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
  while (entries.hasNext()) found << entries.next();
  return found;
}

QStringList FolderEntries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The office of a run's slot (office-N/ in the private folder, N from 1): the soffice.bin
// whose profile is that slot's, in this test's own world (its cache folder lies under root).
pid_t OfficeOfSlot(const QString& root, int slot) {
  // Slot 1 has no number: slot 1 gives "/office-profile", slot 2 "/office-profile-2". Comparing
  // the end of the argument keeps slot 1 from matching slot 2.
  const QByteArray profile =
      slot == 1 ? QByteArray("/office-profile") : "/office-profile-" + QByteArray::number(slot);
  for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!cmdline.open(QIODevice::ReadOnly)) continue;
    // Arguments in cmdline are separated by zero bytes. Splitting empty text still gives one empty
    // element, so first() is valid for a zombie too.
    const QList<QByteArray> arguments = cmdline.readAll().split('\0');
    if (!arguments.first().endsWith("/soffice.bin")) continue;
    for (const QByteArray& argument : arguments) {
      if (argument.startsWith("-env:UserInstallation=") && argument.contains(root.toUtf8()) &&
          argument.endsWith(profile))
        return static_cast<pid_t>(pid.toInt());
    }
  }
  return -1;
}
