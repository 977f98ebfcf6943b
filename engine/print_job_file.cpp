/*
 * Serialises a job in memory first and only then replaces its file, so an exception from the PDF
 * library leaves the old job untouched.
 */
#include "engine/print_job_file.h"

#include <QSaveFile>

// Only the current smart-pointer interface of the PDF library is used.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <memory>

bool WritePrintJob(QPDF& job, const QString& jobPath) {
  QPDFWriter writer(job);
  writer.setOutputMemory();
  writer.setDecodeLevel(qpdf_dl_none);
  writer.setCompressStreams(true);
  writer.write();
  const std::shared_ptr<Buffer> bytes = writer.getBufferSharedPointer();
  // fromRawData borrows the buffer without copying, so bytes must outlive this call.
  return WritePrintJobBytes(jobPath,
                            QByteArray::fromRawData(reinterpret_cast<const char*>(bytes->getBuffer()),
                                                    static_cast<qsizetype>(bytes->getSize())));
}

bool WritePrintJobBytes(const QString& jobPath, const QByteArray& bytes) {
  QSaveFile file(jobPath);
  if (!file.open(QIODevice::WriteOnly)) return false;
  // Returning before commit, as on a short write, discards the temporary file and keeps the old
  // job.
  if (file.write(bytes) != bytes.size()) return false;
  return file.commit();
}
