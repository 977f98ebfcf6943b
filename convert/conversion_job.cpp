#include "convert/conversion_job.h"

#include "app/paths.h"
#include "convert/conversion_feedback.h"
#include "convert/conversion_settings.h"
#include "convert/excel_automation.h"
#include "convert/job_drivers.h"
#include "engine/distiller.h"
#include "engine/engine_api.h"
#include "platform/office/office_application.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace {

const QString kTempFileName = QStringLiteral("temp0001.ps");

// Printing waits for the job (Wait=true), so the file is complete when the call
// returns; the wait below only guards against a file still being written.
constexpr std::chrono::seconds kPrintFileWait{30};

// Open, print, mark saved and close, as one guarded block.
bool PrintWorkbook(const QString& workbookPath, const QString& psPath, ExcelAutomation& excel,
                   const ConversionSettings& settings, ConversionFeedback& feedback) {
  if (!excel.m_workbooks) return false;
  try {
    excel.m_workbook = excel.m_workbooks->Open(workbookPath);
    if (!IsWorkbookFilter(excel.m_workbook->FilterName())) {
      excel.m_workbook->Close();
      feedback.ReportFailure(workbookPath, QStringLiteral("not a workbook"));
      return false;
    }
    excel.m_workbook->PrintOut(QString::fromUtf16(kVirtualPrinterName), psPath,
                               PageRangeText(settings.nFirstPage, settings.nLastPage));
    excel.m_workbook->SetSaved();
    excel.m_workbook->Close();
  } catch (const platform::OfficeError& error) {
    feedback.ReportFailure(workbookPath, error.message());
    return false;
  }
  return true;
}

// Distils with a binding of its own, unloaded again before the job ends. The engine's
// notices reach the user through the feedback.
bool Distil(const QString& psPath, const QString& pdfPath, const ConversionSettings& settings,
            ConversionFeedback& feedback) {
  const EngineNotify notify = [&feedback](const platform::MessageRequest& request) { feedback.Ask(request); };
  CAPI api(notify);
  return ConvertPsToPdf(psPath, api, pdfPath, settings.options, notify);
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

bool ConvertWorkbook(const QString& workbookPath, const QString& pdfPath, ExcelAutomation& excel,
                     const ConversionSettings& settings, ConversionFeedback& feedback) {
  const QString tempFolder = GetTempFolder();
  if (tempFolder.isEmpty()) {
    feedback.ReportFailure(workbookPath, QStringLiteral("the private temporary folder cannot be used"));
    return false;
  }
  const QString psPath = tempFolder + kTempFileName;
  QFile::remove(psPath);  // an old print job must never pass for this one

  if (!PrintWorkbook(workbookPath, psPath, excel, settings, feedback)) {
    QFile::remove(psPath);
    return false;
  }
  if (!WaitForFileReady(psPath, kPrintFileWait)) {
    feedback.ReportFailure(workbookPath, QStringLiteral("the spreadsheet application printed nothing"));
    QFile::remove(psPath);
    return false;
  }
  const bool distilled = Distil(psPath, pdfPath, settings, feedback);
  QFile::remove(psPath);
  if (!distilled) feedback.ReportFailure(workbookPath, QStringLiteral("the PDF engine could not convert the printed pages"));
  return distilled;
}
