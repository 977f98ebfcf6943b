/*
 * Counts the outcomes of a run and writes them to standard output in the style chosen at
 * construction. Add is called once per workbook and updates the counts in every style, but writes
 * only what the style asks for. Finish belongs after the last Add, since its JSON summary reports
 * the counts gathered so far. The run's clock starts in the constructor.
 */
#include "app/command_line_results.h"

#include "platform/byte_file_names.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstdio>

namespace {

QString StatusName(WorkbookOutcome outcome) {
  switch (outcome) {
    case WorkbookOutcome::Converted:
      return QStringLiteral("converted");
    case WorkbookOutcome::Kept:
      return QStringLiteral("skipped");
    case WorkbookOutcome::Failed:
    case WorkbookOutcome::Stopped:
      // A stopped workbook is reported as "failed", which matches the way Add counts it.
      break;
  }
  return QStringLiteral("failed");
}

// Hundredths are as exact as a person or a script needs.
double Rounded(double seconds) {
  // For example, 1.236 becomes 123.6, rounds to 124 and gives 1.24.
  return std::round(seconds * 100.0) / 100.0;
}

void WriteLine(const QByteArray& line) {
  std::fputs(line.constData(), stdout);
  std::fputc('\n', stdout);
  // Flushing each line lets a program reading through a pipe see a result as soon as it is
  // written.
  std::fflush(stdout);
}

}  // namespace

CommandLineResults::CommandLineResults(Style style) : m_style(style) {
  m_run.start();
}

void CommandLineResults::ShowAs(const QString& name, const QString& shown) {
  m_shown[name] = shown;
}

QString CommandLineResults::Shown(const QString& name) const {
  // A name that ShowAs never registered stands for itself.
  return platform::ShownFileName(m_shown.value(name, name));
}

void CommandLineResults::Add(const WorkbookResult& result) {
  const bool converted = result.outcome == WorkbookOutcome::Converted;
  // Anything neither converted nor kept adds to m_failed, so the three counts together equal the
  // number of calls.
  ++(converted ? m_converted : result.outcome == WorkbookOutcome::Kept ? m_skipped : m_failed);
  // A page count is given only for a converted workbook; otherwise the JSON object says 0.
  const int pages = converted ? result.pages : 0;
  if (m_style == Style::kLines && converted) {
    WriteLine(QStringLiteral("%1 -> %2 (%3 pages)")
                  .arg(Shown(result.workbookPath), Shown(result.pdfPath))
                  .arg(pages)
                  .toUtf8());
  }
  if (m_style != Style::kJson) return;
  QJsonObject object;
  object[QStringLiteral("input")] = Shown(result.workbookPath);
  object[QStringLiteral("output")] = Shown(result.pdfPath);
  object[QStringLiteral("status")] = StatusName(result.outcome);
  object[QStringLiteral("pages")] = pages;
  object[QStringLiteral("seconds")] = Rounded(result.seconds);
  object[QStringLiteral("reason")] = converted ? QString() : platform::ShownFileName(result.error.sentence);
  // The failure's kind, for scripts: "" when converted, else a stable name such as
  // "password", "timeout" or "pdf-exists".
  object[QStringLiteral("error")] = converted ? QString() : ErrorKindName(result.error.kind);
  WriteLine(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

void CommandLineResults::Finish() {
  if (m_style != Style::kJson) return;
  QJsonObject object;
  object[QStringLiteral("summary")] = true;
  object[QStringLiteral("converted")] = m_converted;
  object[QStringLiteral("failed")] = m_failed;
  object[QStringLiteral("skipped")] = m_skipped;
  // elapsed gives milliseconds, so 2345 becomes 2.345 before rounding.
  object[QStringLiteral("seconds")] = Rounded(static_cast<double>(m_run.elapsed()) / 1000.0);
  WriteLine(QJsonDocument(object).toJson(QJsonDocument::Compact));
}
