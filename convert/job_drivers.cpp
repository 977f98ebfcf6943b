#include "convert/job_drivers.h"

#include "app/paths.h"
#include "app/run_mode.h"
#include "batch/progress_work_data.h"
#include "batch/toolbar_list_dlg.h"
#include "convert/conversion_job.h"
#include "convert/download_page.h"
#include "convert/output_naming.h"
#include "engine/engine_location.h"
#include "platform/desktop_open.h"
#include "platform/message_box.h"
#include "platform/office/office_application.h"
#include "platform/printers.h"
#include "settings/option_params.h"

#include <cstdio>

namespace {

const QString kCaption = QStringLiteral("Gridscribe Pro");

void OfferDriverDownload(CToolbarListDlg& dlg) {
  const QString text =
      QStringLiteral("In order to complete the conversion, please install the Tarnwick Print Driver. \n"
                     "If you have not download it, you can download it free from ") +
      DownloadSiteName() + QStringLiteral(". \nDo you want to download it now?");
  const auto answer = platform::ShowMessage(&dlg, QStringLiteral("No Tarnwick Print Driver found"), text,
                                            platform::MessageButtons::YesNo,
                                            platform::MessageIcon::Information);
  if (answer == platform::MessageAnswer::Yes) platform::OpenWithDesktop(DownloadPageUrl());
}

void ReportStartFailure(CToolbarListDlg& dlg, const platform::OfficeError& error) {
  if (g_bCommandLine) {
    // The command line reports through its exit code; one line says why.
    std::fprintf(stderr, "gridscribe: the spreadsheet application could not be started: %s\n",
                 error.message().toUtf8().constData());
    return;
  }
  const QString source = error.typeName();
  QString text = source.isEmpty() ? QString() : source + QStringLiteral(" - ");
  text += error.message().isEmpty() ? QStringLiteral("unknown error") : error.message();
  platform::ShowMessage(&dlg, QStringLiteral("gridscribe"), text, platform::MessageButtons::Ok,
                        platform::MessageIcon::Exclamation);
}

}  // namespace

bool FindPrinter(const QString& printerName) {
  for (const QString& printer : platform::ConfiguredPrinters()) {
    if (printer.compare(printerName, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

bool StartExcel(CToolbarListDlg& dlg) {
  QString searchPath;
  QString libraryPath;
  if (!FindEngine(searchPath, libraryPath)) {
    OfferDriverDownload(dlg);
    return false;
  }
  if (!FindPrinter(QString::fromUtf16(kVirtualPrinterName))) {
    platform::ShowMessage(&dlg, kCaption,
                          QStringLiteral("You still have not installed a virtual printer, you need reinstall the program!"),
                          platform::MessageButtons::Ok, platform::MessageIcon::Information);
    return false;
  }
  try {
    dlg.m_excelApp = platform::OfficeApplication::Create();
    dlg.m_workbooks = dlg.m_excelApp->Workbooks();
  } catch (const platform::OfficeError& error) {
    QuitExcel(dlg);
    ReportStartFailure(dlg, error);
    return false;
  }
  return true;
}

bool QuitExcel(CToolbarListDlg& dlg) {
  dlg.m_workbook.reset();
  dlg.m_workbooks.reset();
  if (dlg.m_excelApp) dlg.m_excelApp->Quit();
  dlg.m_excelApp.reset();
  return true;
}

QString ConversionLogMessage(const QString& workbookPath, const QString& pdfPath, bool succeeded) {
  return succeeded ? QStringLiteral("%1 was converted into %2 successfully").arg(workbookPath, pdfPath)
                   : QStringLiteral("%1 was converted into %2, failed").arg(workbookPath, pdfPath);
}

bool ConvertFromCommandLine(const QString& workbookPath, const QString& pdfPath, CToolbarListDlg& dlg) {
  if (!StartExcel(dlg)) return false;
  if (workbookPath.isEmpty()) {
    QuitExcel(dlg);
    return false;
  }
  QString outputPath = pdfPath;
  if (!PrepareOutputPath(outputPath, workbookPath, &dlg)) {
    std::fprintf(stderr, "gridscribe: %s exists or cannot be written; use -r to replace it.\n",
                 outputPath.toUtf8().constData());
    QuitExcel(dlg);
    return false;
  }
  const bool converted = ConvertWorkbook(workbookPath, outputPath, dlg);
  dlg.Log().Write(ConversionLogMessage(workbookPath, outputPath, converted));
  QuitExcel(dlg);
  return converted;
}
