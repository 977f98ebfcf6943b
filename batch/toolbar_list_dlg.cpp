#include "batch/toolbar_list_dlg.h"

#include "app/command_line_answer.h"
#include "app/command_line_args.h"
#include "app/command_line_feedback.h"
#include "app/command_usage.h"
#include "app/current_settings.h"
#include "app/exit_codes.h"
#include "app/paths.h"
#include "app/run_mode.h"
#include "batch/up_dialog.h"
#include "batch/window_feedback.h"
#include "convert/folder_conversion.h"
#include "convert/job_drivers.h"
#include "platform/message_box.h"
#include "platform/stop_signals.h"
#include "settings/option_dlg.h"
#include "settings/option_params.h"
#include "settings/options_store.h"

#include <QFileInfo>

#include <cstdio>

CToolbarListDlg::CToolbarListDlg(QStringList arguments, QWidget* parent)
    : CTBListGuiBaseDlg(parent), m_arguments(std::move(arguments)), m_feedback(new CWindowFeedback(this)) {}

CToolbarListDlg::~CToolbarListDlg() = default;

bool CToolbarListDlg::OnInitDialog() {
  CTBListGuiBaseDlg::OnInitDialog();
  if (m_arguments.size() < 2) return true;  // window mode
  if (m_arguments[1] == QStringView(kWindowSwitch)) {
    // Opened from the file manager: the window, with the workbooks ready to convert.
    AddPaths(m_arguments.mid(2));
    return true;
  }
  m_commandLineExitCode = RunCommandLine();
  return true;
}

void CToolbarListDlg::ShowOptions() {
  COptionDlg dialog(g_optionParams, this);
  dialog.exec();
  // Kept at once (also a reset to the defaults answered Yes): a logout or a kill later
  // loses nothing.
  SaveOptions();
}

int CToolbarListDlg::RunCommandLine() {
  g_bCommandLine = true;
  if (const auto code = PrepareCommandLine(m_arguments)) return *code;
  if (platform::HasDisplay()) showMinimized();
  if (QFileInfo(g_szInput).isDir()) return ConvertFolderFromCommandLine();
  if (QFileInfo::exists(g_szInput) && !QFileInfo(g_szInput).isFile()) {
    CommandLineFeedback().ReportFailure(g_szInput, QStringLiteral("not a regular file"));
    return kExitSourceMissing;
  }
  if (!FileExists(g_szInput)) {
    ShowCommandUsage(QStringLiteral("The source file doesn't exist.\r\n"), UsageChannel::Error);
    return kExitSourceMissing;
  }
  platform::CatchStopSignals();
  bool converted = false;
  {
    CommandLineFeedback feedback;
    converted =
        ConvertFromCommandLine(g_szInput, g_szOutput, m_excel, CurrentConversionSettings(), feedback, Log());
  }
  // Interrupted: the office and the engine were ended and nothing half-written is left.
  if (const int signal = platform::CaughtStopSignal()) return 128 + signal;
  return converted ? kExitSuccess : kExitConversionFailed;
}

// A folder on the command line: every workbook of its tree, on every core.
int CToolbarListDlg::ConvertFolderFromCommandLine() {
  platform::CatchStopSignals();
  FolderRun run;
  {
    CommandLineFeedback feedback;
    run = ::ConvertFolderFromCommandLine(g_szInput, g_szOutput, m_excel, CurrentConversionSettings(),
                                         feedback, Log());
  }
  if (const int signal = platform::CaughtStopSignal()) return 128 + signal;
  std::fprintf(stderr, "gridscribe: %d converted, %d failed, %d kept\n", run.converted, run.failed, run.kept);
  return run.failed == 0 ? kExitSuccess : kExitConversionFailed;
}

void CToolbarListDlg::PrepareBatch(CUPDialog& progress) {
  BeginBatch();
  connect(m_feedback, &CWindowFeedback::progressChanged, &progress, &CUPDialog::SetProgress);
  connect(m_feedback, &CWindowFeedback::statusChanged, &progress, &CUPDialog::SetStatus);
  connect(m_feedback, &CWindowFeedback::phaseChanged, &progress,
          [this, &progress](const QString& workbookPath, const QString& phase) {
            ShowActivity(phase + u' ' + QFileInfo(workbookPath).fileName());
            progress.SetDetail(phase);
          });
}
