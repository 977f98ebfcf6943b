#include "pdf_tools.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

QString Shell(const QString& command) {
  QProcess process;
  process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
  process.waitForFinished(60000);
  return QString::fromUtf8(process.readAllStandardOutput()) +
         QString::fromUtf8(process.readAllStandardError());
}

int PageCount(const QString& pdf) {
  const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
  const auto match = pages.match(Shell(QStringLiteral("pdfinfo '%1'").arg(pdf)));
  return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QStringList LeftoverOffices(const QString& root) {
  QStringList found;
  for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!cmdline.open(QIODevice::ReadOnly)) continue;
    const QByteArray text = cmdline.readAll();
    if (text.contains("soffice") && text.contains(root.toUtf8())) found << pid;
  }
  return found;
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
