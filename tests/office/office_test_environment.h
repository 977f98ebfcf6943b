#pragma once
#include <QByteArrayList>
#include <QString>

// What the office tests share: a private folder standing in for the user's home, caches,
// temporary files and the printer driver's system folder, plus probes of the results.
namespace office_test {

// The folder, made on first use, with HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME, TMPDIR and
// GRIDSCRIBE_SYSTEM_FOLDER pointing into it and the virtual printer configured.
QString Folder();
// A copy of the fixture where the confined office of slot 0 can read it.
QString FixturePath(const QString& name);
// The pages of a PDF file as pdfinfo counts them; -1 when it cannot read the file.
int PdfPages(const QString& path);
// Each page rendered at a low resolution, for comparing pages of two print jobs.
QByteArrayList RenderedPages(const QString& path);
bool ProcessGroupExists(long groupId);
// Office processes that are children of this process (zombies included).
int OfficeChildren();

}  // namespace office_test
