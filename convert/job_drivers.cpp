#include "convert/job_drivers.h"

#include "convert/conversion_feedback.h"
#include "convert/conversion_job.h"
#include "convert/conversion_settings.h"
#include "convert/download_page.h"
#include "convert/excel_automation.h"
#include "convert/output_naming.h"
#include "engine/engine_location.h"
#include "platform/office/office_application.h"
#include "platform/printers.h"
#include "support/log_file.h"

namespace {

const QString kCaption = QStringLiteral("Gridscribe Pro");

void OfferDriverDownload(ConversionFeedback& feedback) {
  const QString text = QStringLiteral(
                           "In order to complete the conversion, please install the Tarnwick Print Driver. \n"
                           "If you have not download it, you can download it free from ") +
                       DownloadSiteName() + QStringLiteral(". \nDo you want to download it now?");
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

bool StartOffice(ExcelAutomation& excel, const ConversionSettings& /*settings*/,
                 ConversionFeedback& feedback) {
  try {
    excel.m_excelApp = platform::OfficeApplication::Create(
        {}, excel.m_slot, [&excel] { excel.m_engineLibrary.LoadModule(EngineNotify()); });
    excel.m_workbooks = excel.m_excelApp->Workbooks();
  } catch (const platform::OfficeError& error) {
    QuitExcel(excel);
    feedback.ReportStartFailure(error.typeName(), error.message());
    return false;
  }
  return true;
}

bool StartExcel(ExcelAutomation& excel, const ConversionSettings& settings, ConversionFeedback& feedback) {
  return CheckConversionTools(feedback) && StartOffice(excel, settings, feedback);
}

bool QuitExcel(ExcelAutomation& excel) {
  excel.m_workbook.reset();
  excel.m_workbooks.reset();
  if (excel.m_excelApp) excel.m_excelApp->Quit();
  excel.m_excelApp.reset();
  return true;
}

bool EnsureExcelRunning(ExcelAutomation& excel, const ConversionSettings& settings,
                        ConversionFeedback& feedback) {
  if (excel.m_excelApp && excel.m_excelApp->IsRunning()) return true;
  QuitExcel(excel);
  return StartExcel(excel, settings, feedback);
}

bool EnsureOfficeRunning(ExcelAutomation& excel, const ConversionSettings& settings,
                         ConversionFeedback& feedback) {
  if (excel.m_excelApp && excel.m_excelApp->IsRunning()) return true;
  QuitExcel(excel);
  return StartOffice(excel, settings, feedback);
}

QString ConversionLogMessage(const QString& workbookPath, const QString& pdfPath, bool succeeded) {
  return succeeded ? QStringLiteral("%1 was converted into %2 successfully").arg(workbookPath, pdfPath)
                   : QStringLiteral("%1 was converted into %2, failed").arg(workbookPath, pdfPath);
}

bool ConvertFromCommandLine(const QString& workbookPath, const QString& pdfPath, ExcelAutomation& excel,
                            const ConversionSettings& settings, ConversionFeedback& feedback, CLogFile& log) {
  if (!StartExcel(excel, settings, feedback)) return false;
  if (workbookPath.isEmpty()) {
    QuitExcel(excel);
    return false;
  }
  QString outputPath = pdfPath;
  QString reason;
  if (!PrepareOutputPath(outputPath, workbookPath, settings, feedback, &reason)) {
    feedback.ReportFailure(workbookPath, reason);
    QuitExcel(excel);
    return false;
  }
  ConversionSettings single = settings;
  single.bQuitExcelAfterPrint = true;  // the only workbook: end the office while the engine works
  const bool converted = ConvertWorkbook(workbookPath, outputPath, excel, single, feedback);
  log.Write(ConversionLogMessage(workbookPath, outputPath, converted));
  QuitExcel(excel);
  return converted;
}

BatchOutcome ConvertBatchEntry(const QString& workbookPath, ExcelAutomation& excel,
                               const ConversionSettings& settings, ConversionFeedback& feedback,
                               CLogFile& log) {
  QString pdfPath;
  if (!PrepareOutputPath(pdfPath, workbookPath, settings, feedback)) return BatchOutcome::Declined;
  const bool converted = EnsureExcelRunning(excel, settings, feedback) &&
                         ConvertWorkbook(workbookPath, pdfPath, excel, settings, feedback);
  if (!converted && feedback.StopRequested()) return BatchOutcome::Stopped;
  log.Write(ConversionLogMessage(workbookPath, pdfPath, converted));
  return converted ? BatchOutcome::Completed : BatchOutcome::Failed;
}
