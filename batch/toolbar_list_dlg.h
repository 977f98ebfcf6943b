#pragma once
#include "batch/tblist_gui_base_dlg.h"

#include <memory>
#include <optional>

namespace platform {
class OfficeApplication;
class OfficeWorkbooks;
class OfficeWorkbook;
}  // namespace platform

// The main window that start-up creates. Besides the batch window it holds the
// spreadsheet application that conversions drive, and in command-line mode its
// initialisation converts one workbook and decides the process's exit code.
class CToolbarListDlg : public CTBListGuiBaseDlg {
  Q_OBJECT

 public:
  explicit CToolbarListDlg(QStringList arguments, QWidget* parent = nullptr);
  ~CToolbarListDlg() override;

  bool OnInitDialog() override;
  bool ConvertAll(ProgressWorkData* work) override;

  // Set when the command-line branch ran: the process ends with this code.
  std::optional<int> CommandLineExitCode() const { return m_commandLineExitCode; }

  // Declared so that destruction releases the workbook, then the workbooks, then the application.
  std::unique_ptr<platform::OfficeApplication> m_excelApp;
  std::unique_ptr<platform::OfficeWorkbooks> m_workbooks;
  std::unique_ptr<platform::OfficeWorkbook> m_workbook;

 private:
  int RunCommandLine();

  QStringList m_arguments;
  std::optional<int> m_commandLineExitCode;
};
