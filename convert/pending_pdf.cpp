#include "convert/pending_pdf.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

// The mode a new file of this process gets (0666 less the file creation mask).
// Read once: the mask can only be read by setting it.
mode_t NewFileMode() {
  static const mode_t mode = [] {
    const mode_t mask = umask(022);
    umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
  }();
  return mode;
}

}  // namespace

PendingPdf::PendingPdf(const QString& pdfPath) {
  const QFileInfo target(pdfPath);
  m_target = target.absoluteFilePath();
  // ".", ".XXXXXX.part": the sibling's name is 13 bytes longer than the PDF's.
  constexpr qsizetype kLongestName = NAME_MAX - 13;
  if (QFile::encodeName(target.fileName()).size() > kLongestName) {
    m_error = QStringLiteral(
                  "the file name is too long for the temporary file written beside it (at most %1 bytes)")
                  .arg(kLongestName);
    return;
  }
  QTemporaryFile file(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                      QStringLiteral(".XXXXXX.part"));
  file.setAutoRemove(false);
  if (!file.open()) {
    m_error = file.errorString();
    return;
  }
  m_path = file.fileName();
}

PendingPdf::~PendingPdf() {
  if (!m_committed && !m_path.isEmpty()) QFile::remove(m_path);
}

bool PendingPdf::Commit() {
  if (m_path.isEmpty()) return false;
  const QByteArray from = QFile::encodeName(m_path);
  const QByteArray to = QFile::encodeName(m_target);
  chmod(from.constData(), NewFileMode());
  if (std::rename(from.constData(), to.constData()) != 0) {
    m_error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  m_committed = true;
  return true;
}
