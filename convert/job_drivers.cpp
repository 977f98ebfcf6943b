/*
 * Drives single conversions through an OfficeWorker and turns their outcome into what the caller
 * needs. The command-line run starts and ends the office itself, while a batch entry uses the
 * worker as it finds it and leaves it to its caller.
 */
#include "convert/job_drivers.h"

#include "convert/conversion_feedback.h"
#include "convert/conversion_settings.h"
#include "convert/office_worker.h"
#include "convert/workbook_conversion.h"
#include "support/log_file.h"

WorkbookResult ConvertFromCommandLine(const QString& workbookPath, const QString& pdfPath,
                                      OfficeWorker& worker, const ConversionSettings& settings,
                                      ConversionFeedback& feedback, LogFile& log) {
  WorkbookResult failed;
  failed.workbookPath = workbookPath;
  failed.pdfPath = pdfPath;
  // Start has already told the feedback why it failed, so the reason is only carried into the
  // result here.
  if (!worker.Start(settings, feedback)) {
    failed.error = worker.StartFailure();
    return failed;
  }
  // A copy, so that the early end of the office does not leak into the caller's settings.
  ConversionSettings single = settings;
  single.quitOfficeAfterPrint = true;  // the only workbook: end the office while the engine works
  WorkbookResult result = ConvertOneWorkbook(workbookPath, pdfPath, worker, single, feedback, log);
  if (result.outcome == WorkbookOutcome::Kept) feedback.ReportFailure(workbookPath, result.error.sentence);
  // Ends an office that is still running, whatever the outcome; if it has already ended, this does
  // nothing.
  worker.Quit();
  return result;
}

BatchOutcome ConvertBatchEntry(const QString& workbookPath, const QString& pdfPath, OfficeWorker& worker,
                               const ConversionSettings& settings, ConversionFeedback& feedback,
                               LogFile& log) {
  switch (ConvertOneWorkbook(workbookPath, pdfPath, worker, settings, feedback, log).outcome) {
    case WorkbookOutcome::Converted:
      return BatchOutcome::Completed;
    case WorkbookOutcome::Kept:
      return BatchOutcome::Declined;
    case WorkbookOutcome::Stopped:
      return BatchOutcome::Stopped;
    case WorkbookOutcome::Failed:
      break;
  }
  return BatchOutcome::Failed;
}
