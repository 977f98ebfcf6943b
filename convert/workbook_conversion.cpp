/*
 * Converts one workbook from path to logged result. ConvertOneWorkbook settles the PDF name, then
 * takes the direct way through ConvertNamed or, for names Qt cannot use, goes through
 * ConvertThroughStandIns, which calls ConvertNamed on private names and publishes the PDF
 * afterwards. ConvertNamed starts the job only when the output decision allows it. One
 * WorkbookResult carries outcome, error and pages back up, where a failure during a stop is
 * relabelled before the log line is written.
 */
#include "convert/workbook_conversion.h"

#include "convert/conversion_feedback.h"
#include "convert/conversion_job.h"
#include "convert/conversion_settings.h"
#include "convert/office_worker.h"
#include "convert/output_naming.h"
#include "convert/stand_in_names.h"
#include "convert/workbook_deadline.h"
#include "platform/byte_file_names.h"
#include "support/escaped_text.h"
#include "support/log_file.h"

#include <QElapsedTimer>

namespace {

// Runs the job on names Qt can use, once the PDF path may be used.
void RunJob(WorkbookResult& result, const QString& workbookPath, OfficeWorker& worker,
            const ConversionSettings& settings, ConversionFeedback& feedback) {
  // The office has to run before a job is built on it; a failed start ends here with the worker's
  // own error.
  if (!worker.EnsureRunning(settings, feedback)) {
    result.error = worker.StartFailure();
    feedback.ReportFailure(workbookPath, result.error.sentence);
    return;
  }
  // Fills result by reference and takes the feedback as a parameter, so the job reports to
  // whichever one the deadline code passes in.
  const auto convert = [&](ConversionFeedback& jobFeedback) {
    ConversionJob job(workbookPath, result.pdfPath, worker, settings, jobFeedback);
    const bool converted = job.Run();
    result.pages = job.PrintedPages();
    result.error = job.Error();
    return converted;
  };
  QString timedOut;
  if (ConvertWithinDeadline(workbookPath, worker, settings, feedback, convert, timedOut))
    result.outcome = WorkbookOutcome::Converted;
  // Has to follow the call above: convert stores the job's own error, and the timeout then takes
  // its place.
  if (!timedOut.isEmpty()) result.error = {ErrorKind::kTimeout, timedOut};
}

// Names Qt can use: the output naming decides, then the job runs.
WorkbookResult ConvertNamed(const QString& workbookPath, const QString& pdfPath, OfficeWorker& worker,
                            const ConversionSettings& settings, ConversionFeedback& feedback) {
  WorkbookResult result;
  result.workbookPath = workbookPath;
  result.pdfPath = pdfPath;
  // A copy, as a yes to replacing holds for this workbook only and must not reach the caller's
  // settings.
  ConversionSettings jobSettings = settings;
  QString why;
  // result.pdfPath is passed by reference, so a path derived there also ends up in the result.
  switch (DecideOutputPath(result.pdfPath, workbookPath, settings, feedback, why)) {
    // Kept is not reported as a failure here; the reason travels in the result, and is empty when
    // the user gave none.
    case OutputDecision::Kept:
      result.outcome = WorkbookOutcome::Kept;
      result.error = {ErrorKind::kPdfExists, why};
      return result;
    case OutputDecision::Refused:
      result.error = {ErrorKind::kOutput, why};
      feedback.ReportFailure(workbookPath, why);
      return result;
    case OutputDecision::Replace:
      jobSettings.replaceExisting = true;  // -r, or the user's yes
      break;
    case OutputDecision::Use:
      break;
  }
  RunJob(result, workbookPath, worker, jobSettings, feedback);
  return result;
}

// A name Qt cannot use: the job runs on private stand-ins, and the PDF takes its own name
// (bytes and all) only at the end, never replacing a file without -r.
WorkbookResult ConvertThroughStandIns(const QString& workbookPath, const QString& pdfPath,
                                      OfficeWorker& worker, const ConversionSettings& settings,
                                      ConversionFeedback& feedback) {
  WorkbookResult result;
  result.workbookPath = workbookPath;
  result.pdfPath = pdfPath;
  if (!settings.replaceExisting && platform::NameExists(pdfPath)) {
    result.outcome = WorkbookOutcome::Kept;
    result.error = {ErrorKind::kPdfExists, QStringLiteral("%1 exists; use -r to replace it").arg(pdfPath)};
    return result;
  }
  // Lives until this function returns, so the link outlasts the job and every return below cleans
  // up.
  StandInNames standIns(workbookPath, pdfPath);
  if (QString problem = standIns.Make(); !problem.isEmpty()) {
    result.error = {ErrorKind::kOutput, problem};
    feedback.ReportFailure(workbookPath, problem);
    return result;
  }
  feedback.ShowAs(standIns.Workbook(), workbookPath);
  ConversionSettings privateSettings = settings;
  privateSettings.replaceExisting = true;  // the private PDF is ours
  WorkbookResult job = ConvertNamed(standIns.Workbook(), standIns.Pdf(), worker, privateSettings, feedback);
  // Only outcome, error and pages are taken over. The paths in job may be private ones, while
  // result keeps the names the caller knows.
  result.outcome = job.outcome;
  result.error = job.error;
  result.pages = job.pages;
  if (result.outcome != WorkbookOutcome::Converted) return result;
  // Uses the caller's settings, not privateSettings: without -r a PDF that appeared during the job
  // is not replaced, and the conversion counts as failed.
  if (QString problem = standIns.Publish(settings.replaceExisting); !problem.isEmpty()) {
    result.outcome = WorkbookOutcome::Failed;
    result.error = {ErrorKind::kOutput, problem};
    feedback.ReportFailure(workbookPath, problem);
  }
  return result;
}

}  // namespace

WorkbookResult ConvertOneWorkbook(const QString& workbookPath, const QString& pdfPath, OfficeWorker& worker,
                                  const ConversionSettings& settings, ConversionFeedback& feedback,
                                  LogFile& log) {
  QElapsedTimer clock;
  clock.start();
  const QString pdf = pdfPath.isEmpty() ? DerivedPdfPath(workbookPath, settings.options) : pdfPath;
  WorkbookResult result = StandInNames::Needed(workbookPath, pdf)
                              ? ConvertThroughStandIns(workbookPath, pdf, worker, settings, feedback)
                              : ConvertNamed(workbookPath, pdf, worker, settings, feedback);
  // Only a failure turns into Stopped; a PDF finished before the stop took effect still counts as
  // converted. The error keeps its sentence and changes only its kind.
  if (result.outcome == WorkbookOutcome::Failed && feedback.StopRequested()) {
    result.outcome = WorkbookOutcome::Stopped;
    result.error.kind = ErrorKind::kStopped;
  }
  // A kept PDF is told by the caller; a stopped attempt leaves no line.
  if (result.outcome == WorkbookOutcome::Failed || result.outcome == WorkbookOutcome::Converted)
    log.Write(ConversionLogMessage(workbookPath, result.pdfPath, result.outcome == WorkbookOutcome::Converted,
                                   result.error.sentence));
  // Wall-clock time in seconds, including any wait for the user's answer: 1500 ms gives 1.5.
  result.seconds = static_cast<double>(clock.elapsed()) / 1000.0;
  return result;
}

QString ConversionLogMessage(const QString& workbookPath, const QString& pdfPath, bool succeeded,
                             const QString& reason) {
  const QString workbook = EscapedText(workbookPath);
  const QString pdf = EscapedText(pdfPath);
  // Both names go into one arg call, which fills the places in a single pass: a workbook called
  // "%2.xls" keeps its name instead of taking in the PDF's path.
  if (succeeded) return QStringLiteral("%1 was converted into %2 successfully").arg(workbook, pdf);
  if (reason.isEmpty()) return QStringLiteral("%1 could not be converted into %2").arg(workbook, pdf);
  return QStringLiteral("%1 could not be converted into %2: %3").arg(workbook, pdf, EscapedText(reason));
}
