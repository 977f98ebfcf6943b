#include "convert/workbook_conversion.h"

#include "convert/conversion_feedback.h"
#include "convert/conversion_job.h"
#include "convert/conversion_settings.h"
#include "convert/job_drivers.h"
#include "convert/output_naming.h"
#include "convert/workbook_deadline.h"
#include "support/log_file.h"

#include <QElapsedTimer>

namespace {

// "\n", "\t" and "\xNN" for the characters that would break or hide a log line.
QString Escaped(const QString& text) {
  QString escaped;
  escaped.reserve(text.size());
  for (const QChar c : text) {
    if (c == u'\\') {
      escaped += QStringLiteral("\\\\");
    } else if (c == u'\n') {
      escaped += QStringLiteral("\\n");
    } else if (c == u'\r') {
      escaped += QStringLiteral("\\r");
    } else if (c == u'\t') {
      escaped += QStringLiteral("\\t");
    } else if (c.category() == QChar::Other_Control) {
      escaped += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
    } else {
      escaped += c;
    }
  }
  return escaped;
}

WorkbookResult Finish(WorkbookResult result, const QElapsedTimer& clock) {
  result.seconds = static_cast<double>(clock.elapsed()) / 1000.0;
  return result;
}

}  // namespace

WorkbookResult ConvertOneWorkbook(const QString& workbookPath, const QString& pdfPath, ExcelAutomation& excel,
                                  const ConversionSettings& settings, ConversionFeedback& feedback,
                                  CLogFile& log) {
  QElapsedTimer clock;
  clock.start();
  WorkbookResult result;
  result.workbookPath = workbookPath;
  result.pdfPath = pdfPath;
  switch (DecideOutputPath(result.pdfPath, workbookPath, settings, feedback, result.reason)) {
    case OutputDecision::Kept:
      result.outcome = WorkbookOutcome::Kept;
      return Finish(result, clock);
    case OutputDecision::Refused:
      feedback.ReportFailure(workbookPath, result.reason);
      log.Write(ConversionLogMessage(workbookPath, result.pdfPath, false, result.reason));
      return Finish(result, clock);
    case OutputDecision::Use:
      break;
  }
  if (!EnsureOfficeRunning(excel, settings, feedback)) {
    result.reason = QStringLiteral("the spreadsheet application could not be started");
    feedback.ReportFailure(workbookPath, result.reason);
  } else {
    const auto convert = [&](ConversionFeedback& jobFeedback) {
      ConversionJob job(workbookPath, result.pdfPath, excel, settings, jobFeedback);
      const bool converted = job.Run();
      result.pages = job.PrintedPages();
      result.reason = job.Reason();
      return converted;
    };
    QString timedOut;
    if (ConvertWithinDeadline(workbookPath, excel, settings, feedback, convert, timedOut))
      result.outcome = WorkbookOutcome::Converted;
    if (!timedOut.isEmpty()) result.reason = timedOut;
  }
  if (result.outcome == WorkbookOutcome::Failed && feedback.StopRequested()) {
    result.outcome = WorkbookOutcome::Stopped;
    return Finish(result, clock);
  }
  log.Write(ConversionLogMessage(workbookPath, result.pdfPath, result.outcome == WorkbookOutcome::Converted,
                                 result.reason));
  return Finish(result, clock);
}

QString ConversionLogMessage(const QString& workbookPath, const QString& pdfPath, bool succeeded,
                             const QString& reason) {
  const QString workbook = Escaped(workbookPath);
  const QString pdf = Escaped(pdfPath);
  if (succeeded) return QStringLiteral("%1 was converted into %2 successfully").arg(workbook, pdf);
  if (reason.isEmpty()) return QStringLiteral("%1 was converted into %2, failed").arg(workbook, pdf);
  return QStringLiteral("%1 was converted into %2, failed: %3").arg(workbook, pdf, Escaped(reason));
}
