#include "convert/job_drivers.h"

#include "convert/conversion_feedback.h"
#include "convert/conversion_settings.h"
#include "convert/download_page.h"
#include "convert/helper_confinement.h"
#include "convert/office_slot.h"
#include "convert/office_worker.h"
#include "convert/workbook_conversion.h"
#include "engine/engine_location.h"
#include "office/office_application.h"
#include "platform/printers.h"
#include "support/log_file.h"

namespace {

const QString kCaption = QStringLiteral("Gridscribe Pro");

void OfferDriverDownload(ConversionFeedback& feedback) {
  QString text = QStringLiteral(
                     "In order to complete the conversion, please install the Tarnwick Print Driver. \n"
                     "If you have not download it, you can download it free from ") +
                 DownloadSiteName() + QStringLiteral(". \nDo you want to download it now?");
  // Which file is at fault, so that a damaged installation can be mended without guessing.
  if (const QString problem = EngineConfigurationProblem(); !problem.isEmpty())
    text += QStringLiteral("\n\n(%1.)").arg(problem);
  const auto answer = feedback.Ask({QStringLiteral("No Tarnwick Print Driver found"), text,
                                    platform::MessageButtons::YesNo, platform::MessageIcon::Information});
  if (answer == platform::MessageAnswer::Yes) feedback.OpenInDesktop(DownloadPageUrl());
}

}  // namespace

bool FindPrinter(const QString& printerName) {
  for (const QString& printer : platform::ConfiguredPrinters()) {
    if (printer.compare(printerName, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

bool CheckConversionTools(ConversionFeedback& feedback) {
  QString searchPath;
  QString libraryPath;
  if (!FindEngine(searchPath, libraryPath)) {
    OfferDriverDownload(feedback);
    return false;
  }
  if (!FindPrinter(QString::fromUtf16(kVirtualPrinterName))) {
    feedback.Inform(
        kCaption,
        QStringLiteral("You still have not installed a virtual printer, you need reinstall the program!"),
        platform::MessageIcon::Information);
    return false;
  }
  return true;
}

bool LaunchOffice(OfficeWorker& worker, const ConversionSettings& settings, ConversionFeedback& feedback) {
  if (QString problem; !ClaimOfficeSlot(worker, &problem)) {
    feedback.ReportStartFailure(QStringLiteral("start"), problem);
    return false;
  }
  const platform::Confinement confinement = HelperConfinement(settings);
  if (QString problem = ConfinementFailure(confinement); !problem.isEmpty()) {
    feedback.ReportStartFailure(QStringLiteral("start"), problem);
    return false;
  }
  worker.m_engines.SetConfinement(confinement);
  try {
    office::OfficeLimits limits;
    limits.stop = feedback.StopFlag();
    limits.confined = confinement.confined;
    limits.memoryLimitBytes = confinement.memoryLimitBytes;
    worker.m_application = office::OfficeApplication::Create(limits, worker.m_slot,
                                                             [&worker] { worker.m_engines.StartAhead(); });
    worker.m_workbooks = worker.m_application->Workbooks();
  } catch (const office::OfficeError& error) {
    QuitOffice(worker);
    feedback.ReportStartFailure(error.typeName(), error.message());
    return false;
  }
  return true;
}

bool StartOffice(OfficeWorker& worker, const ConversionSettings& settings, ConversionFeedback& feedback) {
  return CheckConversionTools(feedback) && LaunchOffice(worker, settings, feedback);
}

bool QuitOffice(OfficeWorker& worker) {
  worker.m_workbook.reset();
  worker.m_workbooks.reset();
  if (worker.m_application) worker.m_application->Quit();
  worker.m_application.reset();
  return true;
}

bool EnsureOfficeRunning(OfficeWorker& worker, const ConversionSettings& settings,
                         ConversionFeedback& feedback) {
  if (worker.m_application && worker.m_application->IsRunning()) return true;
  QuitOffice(worker);
  return LaunchOffice(worker, settings, feedback);
}

WorkbookResult ConvertFromCommandLine(const QString& workbookPath, const QString& pdfPath,
                                      OfficeWorker& worker, const ConversionSettings& settings,
                                      ConversionFeedback& feedback, LogFile& log) {
  WorkbookResult failed;
  failed.workbookPath = workbookPath;
  failed.pdfPath = pdfPath;
  failed.error = {ErrorKind::kOfficeStart,
                  QStringLiteral("the spreadsheet application or the engine could not be started")};
  if (!StartOffice(worker, settings, feedback)) return failed;
  ConversionSettings single = settings;
  single.quitOfficeAfterPrint = true;  // the only workbook: end the office while the engine works
  WorkbookResult result = ConvertOneWorkbook(workbookPath, pdfPath, worker, single, feedback, log);
  if (result.outcome == WorkbookOutcome::Kept) feedback.ReportFailure(workbookPath, result.error.sentence);
  QuitOffice(worker);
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
