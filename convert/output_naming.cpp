#include "convert/output_naming.h"

#include "app/paths.h"
#include "convert/conversion_feedback.h"
#include "convert/conversion_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class PdfState { Absent, Writable, NotWritable, Unusable };

// Only regular files are ever replaced: a device or a pipe of that name counts as not
// writable. O_NONBLOCK keeps a pipe without a reader from blocking the open.
bool CanAppendTo(const QString& path) {
  struct stat info {};
  const QByteArray name = QFile::encodeName(path);
  if (stat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  const int fd = open(name.constData(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;  // read-only, or a running program (ETXTBSY)
  close(fd);
  return true;
}

PdfState StateOf(const QString& pdfPath) {
  const QFileInfo info(pdfPath);
  if (info.isDir() || !info.absoluteDir().exists()) return PdfState::Unusable;
  if (!info.exists()) return PdfState::Absent;
  return CanAppendTo(pdfPath) ? PdfState::Writable : PdfState::NotWritable;
}

QString DerivedPdfPath(const QString& workbookPath, const OptionParams& options) {
  const QString folder = options.nFolder == 1 ? options.strFolder : QString();
  return MakeOutputPath(workbookPath, folder, QStringLiteral(".pdf"));
}

bool UserAgreesToReplace(const QString& pdfPath, ConversionFeedback& feedback) {
  const auto answer = feedback.Ask({QStringLiteral("Gridscribe Pro"),
                                    QStringLiteral("Do you want to replace the file: ") + pdfPath,
                                    platform::MessageButtons::YesNo, platform::MessageIcon::None});
  return answer == platform::MessageAnswer::Yes;
}

void ShowInUse(ConversionFeedback& feedback) {
  feedback.Inform(QStringLiteral("gridscribe"),
                  QStringLiteral("The file you are converting into is currently in use. Please try again later."),
                  platform::MessageIcon::Information);
}

}  // namespace

bool PrepareOutputPath(QString& pdfPath, const QString& workbookPath, const ConversionSettings& settings,
                       ConversionFeedback& feedback) {
  if (pdfPath.isEmpty()) pdfPath = DerivedPdfPath(workbookPath, settings.options);

  switch (StateOf(pdfPath)) {
    case PdfState::Absent: return true;
    case PdfState::Unusable: return false;
    case PdfState::NotWritable:
      if (!settings.bCommandLine) ShowInUse(feedback);
      return false;
    case PdfState::Writable: break;
  }
  if (!settings.bOverwrite && (settings.bCommandLine || !UserAgreesToReplace(pdfPath, feedback))) return false;
  return QFile::remove(pdfPath);  // true only when the old file is really gone
}

QString MakeOutputPath(const QString& workbookPath, const QString& folder,
                       const QString& extension) {
  const qsizetype slash = workbookPath.lastIndexOf(u'/');
  const QString workbookFolder = workbookPath.left(slash + 1);  // with its '/', or empty
  QString name = workbookPath.mid(slash + 1);
  const qsizetype dot = name.lastIndexOf(u'.');
  if (dot >= 0) name.truncate(dot);

  const QString base = folder.isEmpty() ? workbookFolder : AddTrailingBackslash(folder);
  return base + name + extension;
}
