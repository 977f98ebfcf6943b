#pragma once
#include <QString>
#include <QStringList>

#include <sys/types.h>

// Looking at what a conversion left behind, with the system's own tools.

// What a shell command printed on standard output and standard error.
QString Shell(const QString& command);

// The page count pdfinfo gives for a PDF, or -1.
int PageCount(const QString& pdf);

// Office processes whose command line names root (a test's private world) and that are alive.
QStringList LeftoverOffices(const QString& root);

// The office of a slot (office-N/ in the private folder, N from 1): the soffice.bin whose
// profile is that slot's, in a test's own world (its cache folder lies under root); -1 when none.
pid_t OfficeOfSlot(const QString& root, int slot);

// Engine programs (gridscribe-distil) whose command line names root and that are alive.
QStringList LeftoverEngines(const QString& root);

// The office's own temporary folders (lu*.tmp) and files anywhere under root, as an office that
// was ended without cleaning up leaves them.
QStringList OfficeTemporaryLeftovers(const QString& root);

// Every entry of a folder, hidden ones included.
QStringList FolderEntries(const QString& folder);
