#include "convert/stand_in_names.h"

#include "platform/byte_file_names.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <atomic>

namespace {

// "<private folder>/<kind>-<pid>-<n>": unique for every stand-in of this process, whichever
// worker makes it.
QString PrivateName(const QString& kind) {
  static std::atomic<int> counter{0};
  return GetTempFolder() +
         QStringLiteral("%1-%2-%3").arg(kind).arg(static_cast<long long>(getpid())).arg(++counter);
}

// Looks for the dot after the last slash only: "/a.b/book" has no extension, "/a.b/book.xls" has
// ".xls".
QString Extension(const QString& name) {
  const QString file = name.mid(name.lastIndexOf(u'/') + 1);
  const qsizetype dot = file.lastIndexOf(u'.');
  return dot < 0 ? QString() : file.mid(dot);
}

}  // namespace

StandInNames::StandInNames(const QString& workbookPath, const QString& pdfPath)
    : m_workbook(workbookPath), m_pdf(pdfPath), m_workbookStandIn(workbookPath), m_pdfStandIn(pdfPath) {}

StandInNames::~StandInNames() {
  if (m_linked) QFile::remove(m_workbookStandIn);
  if (m_pdfStandIn != m_pdf) QFile::remove(m_pdfStandIn);
}

bool StandInNames::Needed(const QString& workbookPath, const QString& pdfPath) {
  return !platform::QtCanName(workbookPath) || !platform::QtCanName(pdfPath);
}

QString StandInNames::Make() {
  if (!Needed(m_workbook, m_pdf)) return {};
  if (GetTempFolder().isEmpty()) return PrivateFolderProblem();
  if (!platform::QtCanName(m_workbook)) {
    m_workbookStandIn = PrivateName(QStringLiteral("workbook")) + Extension(m_workbook);
    // A relative link target would be resolved from the link's folder, not the current one, so it
    // is made absolute first.
    const QString target = m_workbook.startsWith(u'/') ? m_workbook : QDir::currentPath() + u'/' + m_workbook;
    if (QString problem = platform::LinkUnder(m_workbookStandIn, target); !problem.isEmpty()) return problem;
    m_linked = true;
  }
  if (!platform::QtCanName(m_pdf))
    m_pdfStandIn = PrivateName(QStringLiteral("output")) + QStringLiteral(".pdf");
  return {};
}

QString StandInNames::Publish(bool replace) {
  if (m_pdfStandIn == m_pdf) return {};
  QString problem = platform::PublishFile(m_pdfStandIn, m_pdf, replace);
  // Equal names tell the destructor, and a second Publish, that nothing is left to do.
  m_pdfStandIn = m_pdf;  // moved or removed either way
  return problem;
}
