#include "convert/conversion_job.h"

#include "app/command_line_args.h"
#include "app/paths.h"
#include "app/run_mode.h"
#include "batch/toolbar_list_dlg.h"
#include "convert/job_drivers.h"
#include "engine/distiller.h"
#include "engine/engine_api.h"
#include "engine/distiller.h"
#include "platform/office/office_application.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cstdio>

namespace {

const QString kTempFileName = QStringLiteral("temp0001.ps");

// Printing waits for the job (Wait=true), so the file is complete when the call
// returns; the wait below only guards against a file still being written.
constexpr std::chrono::seconds kPrintFileWait{30};

void ReportFailure(const QString& workbookPath, const QString& reason) {
  if (!g_bCommandLine) return;
  std::fprintf(stderr, "gridscribe: %s: %s\n", workbookPath.toUtf8().constData(),
               reason.toUtf8().constData());
}

// Open, print, mark saved and close, as one guarded block.
bool PrintWorkbook(const QString& workbookPath, const QString& psPath, CToolbarListDlg& dlg) {
  if (!dlg.m_workbooks) return false;
  try {
    dlg.m_workbook = dlg.m_workbooks->Open(workbookPath);
    if (!IsWorkbookFilter(dlg.m_workbook->FilterName())) {
      dlg.m_workbook->Close();
      ReportFailure(workbookPath, QStringLiteral("not a workbook"));
      return false;
    }
    dlg.m_workbook->PrintOut(QString::fromUtf16(kVirtualPrinterName), psPath,
                             PageRangeText(g_nFirstPage, g_nLastPage));
    dlg.m_workbook->SetSaved();
    dlg.m_workbook->Close();
  } catch (const platform::OfficeError& error) {
    ReportFailure(workbookPath, error.message());
    return false;
  }
  return true;
}

}  // namespace

QString PageRangeText(int firstPage, int lastPage) {
  if (firstPage <= 0 || lastPage <= 0 || lastPage < firstPage) return {};
  return QStringLiteral("%1-%2").arg(firstPage).arg(lastPage);
}

bool IsWorkbookFilter(const QString& filterName) {
  static const QStringList kWorkbookFilters = {
      QStringLiteral("MS Excel 97"),           QStringLiteral("MS Excel 95"),
      QStringLiteral("MS Excel 5.0/95"),       QStringLiteral("MS Excel 4.0"),
      QStringLiteral("Calc MS Excel 2007 XML"), QStringLiteral("Calc MS Excel 2007 XML Template"),
      QStringLiteral("Calc MS Excel 2007 Binary"), QStringLiteral("Calc Office Open XML"),
      QStringLiteral("Calc Office Open XML Template"), QStringLiteral("MS Excel 97 Vorlage/Template"),
      QStringLiteral("MS Excel 2003 XML"),     QStringLiteral("calc8"),
      QStringLiteral("calc8_template"),        QStringLiteral("StarOffice XML (Calc)"),
  };
  return kWorkbookFilters.contains(filterName);
}

bool WaitForFileReady(const QString& path, std::chrono::milliseconds limit) {
  // The file is ready once it is there, has kept its size over one short interval
  // and opens for writing. Printing returns when the job is written, so this is
  // normally decided on the second look.
  constexpr int kPollMilliseconds = 20;
  QDeadlineTimer deadline(limit);
  qint64 lastSize = -1;
  while (true) {
    const QFileInfo info(path);
    if (info.exists() && info.isFile()) {
      const qint64 size = info.size();
      QFile file(path);
      if (size == lastSize && file.open(QIODevice::ReadWrite)) return true;
      lastSize = size;
    }
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, kPollMilliseconds);
    QThread::msleep(kPollMilliseconds);
  }
}

bool ConvertWorkbook(const QString& workbookPath, const QString& pdfPath, CToolbarListDlg& dlg) {
  const QString tempFolder = GetTempFolder();
  if (tempFolder.isEmpty()) {
    ReportFailure(workbookPath, QStringLiteral("the private temporary folder cannot be used"));
    return false;
  }
  const QString psPath = tempFolder + kTempFileName;
  QFile::remove(psPath);  // an old print job must never pass for this one

  if (!PrintWorkbook(workbookPath, psPath, dlg)) {
    QFile::remove(psPath);
    return false;
  }
  if (!WaitForFileReady(psPath, kPrintFileWait)) {
    ReportFailure(workbookPath, QStringLiteral("the spreadsheet application printed nothing"));
    QFile::remove(psPath);
    return false;
  }
  bool distilled = false;
  {
    CAPI api;
    distilled = ConvertPsToPdf(psPath, api, pdfPath);
  }
  QFile::remove(psPath);
  if (!distilled) ReportFailure(workbookPath, QStringLiteral("the PDF engine could not convert the printed pages"));
  return distilled;
}
