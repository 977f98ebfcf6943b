#include "app/command_line_results.h"

#include "app/pdf_page_count.h"
#include "platform/byte_file_names.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstdio>

namespace {

using Status = WorkbookResult::Status;

QString StatusName(Status status) {
  switch (status) {
    case Status::kConverted:
      return QStringLiteral("converted");
    case Status::kSkipped:
      return QStringLiteral("skipped");
    case Status::kFailed:
      break;
  }
  return QStringLiteral("failed");
}

double Seconds(const QElapsedTimer& timer) {
  return std::round(static_cast<double>(timer.elapsed()) / 10.0) / 100.0;
}

void WriteLine(const QByteArray& line) {
  std::fputs(line.constData(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace

CommandLineResults::CommandLineResults(Style style, QString userPassword)
    : m_style(style), m_userPassword(std::move(userPassword)) {
  m_run.start();
}

void CommandLineResults::Begin(const QString& input) {
  if (m_begun.contains(input)) return;
  m_begun[input].start();
}

void CommandLineResults::NoteFailure(const QString& input, const QString& reason) {
  Begin(input);
  m_reasons[input] = reason;
}

void CommandLineResults::ShowAs(const QString& name, const QString& shown) {
  m_shown[name] = shown;
}

QString CommandLineResults::Shown(const QString& name) const {
  return platform::ShownFileName(m_shown.value(name, name));
}

void CommandLineResults::Add(const WorkbookResult& result, std::optional<int> counted) {
  Begin(result.input);
  ++(result.status == Status::kConverted ? m_converted
     : result.status == Status::kSkipped ? m_skipped
                                         : m_failed);
  int pages = 0;
  if (result.status == Status::kConverted)
    pages = counted ? *counted : PdfPageCount(result.output, m_userPassword);
  if (m_style == Style::kLines && result.status == Status::kConverted) {
    WriteLine(QStringLiteral("%1 -> %2 (%3 pages)")
                  .arg(Shown(result.input), Shown(result.output))
                  .arg(pages)
                  .toUtf8());
  }
  if (m_style != Style::kJson) return;
  QJsonObject object;
  object[QStringLiteral("input")] = Shown(result.input);
  object[QStringLiteral("output")] = Shown(result.output);
  object[QStringLiteral("status")] = StatusName(result.status);
  object[QStringLiteral("pages")] = pages;
  object[QStringLiteral("seconds")] = Seconds(m_begun[result.input]);
  object[QStringLiteral("reason")] =
      result.status == Status::kConverted ? QString() : m_reasons.value(result.input);
  WriteLine(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

void CommandLineResults::Finish() {
  if (m_style != Style::kJson) return;
  QJsonObject object;
  object[QStringLiteral("summary")] = true;
  object[QStringLiteral("converted")] = m_converted;
  object[QStringLiteral("failed")] = m_failed;
  object[QStringLiteral("skipped")] = m_skipped;
  object[QStringLiteral("seconds")] = Seconds(m_run);
  WriteLine(QJsonDocument(object).toJson(QJsonDocument::Compact));
}
