// The batch driver of the main window: converts every listed workbook on the
// progress window's worker thread.
#include "app/paths.h"
#include "batch/progress_work_data.h"
#include "batch/toolbar_list_dlg.h"
#include "convert/conversion_job.h"
#include "convert/job_drivers.h"
#include "convert/output_naming.h"
#include "platform/desktop_open.h"
#include "platform/office/office_application.h"
#include "settings/option_params.h"

namespace {

// An office that hung or died was ended by the automation layer: the next entry
// gets a fresh one.
bool EnsureOfficeRunning(CToolbarListDlg& dlg) {
  if (dlg.m_excelApp && dlg.m_excelApp->IsRunning()) return true;
  QuitExcel(dlg);
  return StartExcel(dlg);
}

void ConvertEntry(CToolbarListDlg& dlg, ListParams& entry) {
  QString pdfPath;
  if (!PrepareOutputPath(pdfPath, entry.strFilePath, &dlg)) return;  // declined: status unchanged
  const bool converted = EnsureOfficeRunning(dlg) && ConvertWorkbook(entry.strFilePath, pdfPath, dlg);
  entry.nStatus = converted ? FS_COMPLETED : FS_FAILED;
  dlg.Log().Write(ConversionLogMessage(entry.strFilePath, pdfPath, converted));
}

}  // namespace

bool CToolbarListDlg::ConvertAll(ProgressWorkData* work) {
  if (!StartExcel(*this)) return false;
  auto& entries = Entries();
  const int count = static_cast<int>(entries.size());
  for (int index = 0; index < count; ++index) {
    if (work && work->bStopRequested) {
      QuitExcel(*this);
      return false;
    }
    ListParams& entry = entries[index];
    if (work) {
      SendProgress(*work, (index + 1) * 100 / count);
      SendStatus(*work, QStringLiteral("Current Converting ..%1").arg(entry.strFileName));
    }
    if (entry.nStatus == FS_COMPLETED) continue;
    ConvertEntry(*this, entry);
  }
  if (g_optionParams.bExplorer) platform::OpenWithDesktop(g_optionParams.strFolder);
  QuitExcel(*this);
  return true;
}
