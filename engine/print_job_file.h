#pragma once
#include <QByteArray>
#include <QString>

class QPDF;

// Writing a print job back after a pass changed it: whole or not at all, as the engine must
// never read half a job.

// Writes the job; streams the pass did not touch stay as the office wrote them, the ones it
// replaced are compressed. False when it cannot be written whole.
bool WritePrintJob(QPDF& job, const QString& jobPath);

// Writes the bytes of a job; false when they cannot be written whole.
bool WritePrintJobBytes(const QString& jobPath, const QByteArray& bytes);
