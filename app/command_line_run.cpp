#include "app/command_line_run.h"

#include "app/command_line_feedback.h"
#include "app/command_line_results.h"
#include "app/exit_codes.h"
#include "app/option_overrides.h"
#include "app/usage_text.h"
#include "convert/conversion_settings.h"
#include "convert/excel_automation.h"
#include "convert/folder_conversion.h"
#include "convert/job_drivers.h"
#include "convert/office_slot.h"
#include "platform/byte_file_names.h"
#include "platform/password_file.h"
#include "platform/paths.h"
#include "platform/standard_streams.h"
#include "platform/stop_signals.h"
#include "settings/options_store.h"
#include "support/escaped_text.h"
#include "support/log_file.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <unistd.h>

namespace {

const QString kStandardStream = QStringLiteral("-");

// One line of standard error: nothing in a name can act on the terminal or split the line.
void SayLine(const QString& line) {
  WriteToChannel(QStringLiteral("gridscribe: ") + EscapedText(line) + u'\n', UsageChannel::Error);
}

// The extension the office expects for a workbook of that content: OOXML is a zip
// archive, the binary format a compound document.
QString WorkbookExtension(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray head = file.read(8);
  if (head.startsWith("PK\x03\x04")) return QStringLiteral(".xlsx");
  if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return QStringLiteral(".xls");
  return {};
}

CommandLineResults::Style ResultStyle(const CommandLineRequest& request, bool folder) {
  if (request.json) return CommandLineResults::Style::kJson;
  if (folder && !request.quiet) return CommandLineResults::Style::kLines;
  return CommandLineResults::Style::kNone;
}

}  // namespace

CommandLineRun::CommandLineRun(CommandLineRequest request) : m_request(std::move(request)) {}

CommandLineRun::~CommandLineRun() {
  for (const QString& file : m_privateFiles) QFile::remove(file);
}

int CommandLineRun::Exec() {
  if (const auto code = AnswerWithoutConverting()) return *code;
  if (const auto code = ReadOptions()) return *code;
  if (m_request.showOptions) {
    WriteToChannel(OptionsListing(m_options), UsageChannel::Output);
    return kExitSuccess;
  }
  const bool folder = m_request.input != kStandardStream && QFileInfo(m_request.input).isDir();
  if (const auto code = CheckRunSwitches(folder)) return *code;
  if (const auto code = ReadOpenPassword()) return *code;
  // Runs go on side by side, each office in a slot of its own: only the print jobs of
  // slots nobody holds are left from killed runs.
  RemoveStaleSlotJobs();
  CommandLineResults results(ResultStyle(m_request, folder));
  platform::CatchStopSignals();
  int code = kExitConversionFailed;
  {
    CommandLineFeedback feedback;
    feedback.SetResults(&results);
    if (folder) {
      code = ConvertFolder(feedback);
    } else if (const auto refused = PrepareNames(feedback, results)) {
      code = *refused;
    } else if (const auto missing = CheckWorkbook()) {
      code = *missing;
    } else {
      code = ConvertWorkbook(feedback, results);
    }
  }
  // Interrupted: the office and the engine were ended and nothing half-written is left.
  if (const int signal = platform::CaughtStopSignal()) return 128 + signal;
  results.Finish();
  return code;
}

std::optional<int> CommandLineRun::AnswerWithoutConverting() const {
  switch (m_request.action) {
    case CommandLineAction::kPrintHelp:
      WriteToChannel(CommandLineHelp(), UsageChannel::Output);
      return kExitSuccess;
    case CommandLineAction::kPrintVersion:
      WriteToChannel(VersionText() + u'\n', UsageChannel::Output);
      return kExitSuccess;
    case CommandLineAction::kShowUsage:
      WriteToChannel(UsageText(), m_request.help ? UsageChannel::Output : UsageChannel::Error);
      return kExitBadArguments;
    case CommandLineAction::kNoWorkbook:
      WriteToChannel(UsageText(), UsageChannel::Error);
      return kExitBadArguments;
    case CommandLineAction::kRefuse:
      SayLine(m_request.error);
      return kExitBadArguments;
    case CommandLineAction::kConvert:
      break;
  }
  if (m_request.json && m_request.output == kStandardStream) {
    SayLine(QStringLiteral("--json and a PDF on standard output cannot share it"));
    return kExitBadArguments;
  }
  return std::nullopt;
}

// --shard splits a folder run; standard input cannot carry both a workbook and a password.
std::optional<int> CommandLineRun::CheckRunSwitches(bool folder) const {
  if (m_request.shard && !folder) {
    SayLine(QStringLiteral("--shard splits a folder run: %1 is no folder").arg(m_request.input));
    return kExitBadArguments;
  }
  if (m_request.passwordFile == kStandardStream && m_request.input == kStandardStream) {
    SayLine(QStringLiteral("the workbook and its password cannot both come from standard input"));
    return kExitBadArguments;
  }
  return std::nullopt;
}

// The open password is read once, before anything starts; it is never shown.
std::optional<int> CommandLineRun::ReadOpenPassword() {
  if (m_request.passwordFile.isEmpty()) return std::nullopt;
  QString reason;
  if (platform::ReadPasswordFile(m_request.passwordFile, m_openPassword, reason)) return std::nullopt;
  SayLine(reason);
  return kExitBadArguments;
}

// The user's options, or --options FILE, then each --set. A file that cannot be read is
// never replaced by defaults: the run stops and says why.
std::optional<int> CommandLineRun::ReadOptions() {
  if (!m_request.optionsFile.isEmpty()) {
    if (const QString problem = ReadOptionsFile(m_request.optionsFile, m_options); !problem.isEmpty()) {
      SayLine(problem);
      return kExitBadArguments;
    }
  } else {
    if (const QString problem = LoadOptions(); !problem.isEmpty()) {
      SayLine(problem + QStringLiteral("; nothing was converted"));
      return kExitConversionFailed;
    }
    m_options = g_optionParams;
  }
  for (const QString& setting : m_request.settings) {
    if (const QString problem = ApplyOptionSetting(setting, m_options); !problem.isEmpty()) {
      SayLine(problem);
      return kExitBadArguments;
    }
  }
  return std::nullopt;
}

ConversionSettings CommandLineRun::Settings() const {
  ConversionSettings settings;
  settings.options = m_options;
  settings.nFirstPage = m_request.firstPage;
  settings.nLastPage = m_request.lastPage;
  settings.bOverwrite = m_request.overwrite;
  settings.strSecurityProblem = UnreadablePasswordProblem();
  settings.strOpenPassword = m_openPassword;
  if (m_request.timeout) settings.workbookTimeout = *m_request.timeout;
  if (m_request.shard) settings.shard = *m_request.shard;
  return settings;
}

QString CommandLineRun::PrivateFile(const QString& name) {
  QString path = GetTempFolder() + QStringLiteral("%1-%2").arg(name).arg(static_cast<long long>(getpid()));
  m_privateFiles << path;
  return path;
}

// A piped workbook is kept in a private file named by its content; a piped PDF is written
// privately and sent to standard output at the end. Names Qt cannot use are the
// conversion's own business (it converts through private stand-ins).
std::optional<int> CommandLineRun::PrepareNames(CommandLineFeedback& feedback, CommandLineResults& results) {
  m_workbook = m_request.input;
  m_pdf = m_request.output;
  const bool piped = m_request.input == kStandardStream || m_request.output == kStandardStream;
  if (piped && GetTempFolder().isEmpty()) {
    SayLine(PrivateFolderProblem());
    return kExitConversionFailed;
  }
  if (m_request.input == kStandardStream) {
    const QString kept = PrivateFile(QStringLiteral("stdin"));
    if (const QString problem = platform::SaveStandardInput(kept); !problem.isEmpty()) {
      SayLine(problem);
      return kExitSourceMissing;
    }
    const QString extension = WorkbookExtension(kept);
    if (extension.isEmpty()) {
      SayLine(QStringLiteral("standard input holds no workbook (neither an .xlsx nor an .xls file)"));
      return kExitConversionFailed;
    }
    m_workbook = kept + extension;
    m_privateFiles << m_workbook;
    QFile::rename(kept, m_workbook);
    if (m_pdf.isEmpty()) m_pdf = kStandardStream;
    feedback.ShowAs(m_workbook, QStringLiteral("standard input"));
    results.ShowAs(m_workbook, m_request.input);
  }
  if (m_pdf == kStandardStream) {
    m_pdf = PrivateFile(QStringLiteral("output")) + QStringLiteral(".pdf");
    m_privateFiles << m_pdf;
    m_toStandardOutput = true;
    results.ShowAs(m_pdf, kStandardStream);
  }
  return std::nullopt;
}

// A name Qt cannot use is checked by its bytes; the conversion then reads it through a link.
std::optional<int> CommandLineRun::CheckWorkbook() const {
  const QFileInfo info(m_workbook);
  if (info.exists() && !info.isFile()) {
    SayLine(m_request.input + QStringLiteral(": not a regular file"));
    return kExitSourceMissing;
  }
  const bool exists =
      platform::QtCanName(m_workbook) ? FileExists(m_workbook) : platform::NameExists(m_workbook);
  if (!exists) {
    WriteToChannel(QStringLiteral("The source file doesn't exist.\n"), UsageChannel::Error);
    SayLine(m_request.input);
    return kExitSourceMissing;
  }
  return std::nullopt;
}

int CommandLineRun::ConvertWorkbook(CommandLineFeedback& feedback, CommandLineResults& results) {
  ConversionSettings settings = Settings();
  settings.bOverwrite = settings.bOverwrite || m_toStandardOutput;  // a private file is ours
  CLogFile log;
  log.SetFileName(DailyLogPath(QDate::currentDate()));
  ExcelAutomation excel;
  WorkbookResult result = ConvertFromCommandLine(m_workbook, m_pdf, excel, settings, feedback, log);
  const bool converted = result.outcome == WorkbookOutcome::Converted;
  QString problem;
  if (converted && m_toStandardOutput) problem = platform::SendToStandardOutput(m_pdf);
  if (!problem.isEmpty()) {
    feedback.ReportFailure(m_workbook, problem);
    result.outcome = WorkbookOutcome::Failed;
    result.reason = problem;
  }
  results.Add(result);
  return result.outcome == WorkbookOutcome::Converted ? kExitSuccess : kExitConversionFailed;
}

// A folder on the command line: every workbook of its tree, on every core.
int CommandLineRun::ConvertFolder(CommandLineFeedback& feedback) {
  CLogFile log;
  log.SetFileName(DailyLogPath(QDate::currentDate()));
  ExcelAutomation excel;
  const FolderRun run =
      ConvertFolderFromCommandLine(m_request.input, m_request.output, excel, Settings(), feedback, log);
  if (platform::CaughtStopSignal()) return kExitConversionFailed;
  std::fprintf(stderr, "gridscribe: %d converted, %d failed, %d kept\n", run.converted, run.failed, run.kept);
  return run.failed == 0 ? kExitSuccess : kExitConversionFailed;
}
