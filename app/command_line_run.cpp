#include "app/command_line_run.h"

#include "app/command_line_feedback.h"
#include "app/command_line_results.h"
#include "app/exit_codes.h"
#include "app/usage_text.h"
#include "convert/conversion_settings.h"
#include "convert/folder_conversion.h"
#include "convert/job_drivers.h"
#include "convert/office_slot.h"
#include "convert/office_worker.h"
#include "convert/output_naming.h"
#include "convert/pending_pdf.h"
#include "convert/workbook_content.h"
#include "platform/byte_file_names.h"
#include "platform/password_file.h"
#include "platform/paths.h"
#include "platform/standard_streams.h"
#include "platform/stop_signals.h"
#include "service/server_client.h"
#include "settings/option_overrides.h"
#include "settings/options_store.h"
#include "support/escaped_text.h"
#include "support/log_file.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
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

// The PDF a service sent, written beside its place and renamed there only when whole.
ConversionError WritePdf(const QString& pdfPath, const QByteArray& pdf, bool replace) {
  PendingPdf pending(pdfPath, replace ? PendingPdf::Replace::Allowed : PendingPdf::Replace::Refused);
  if (!pending.IsCreated()) return {ErrorKind::kOutput, pending.Error()};
  QFile file(pending.Path());
  if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.flush())
    return {ErrorKind::kOutput, QStringLiteral("%1 cannot be written: %2").arg(pdfPath, file.errorString())};
  file.close();
  if (pending.Commit()) return {};
  return {pending.FoundTarget() ? ErrorKind::kPdfExists : ErrorKind::kOutput, pending.Error()};
}

// The fields a service takes for this run's --set, pages and timeout.
RequestFields ServerFields(const CommandLineRequest& request) {
  RequestFields fields;
  for (const QString& setting : request.settings) {
    const qsizetype equals = setting.indexOf(u'=');
    fields.emplace_back(setting.left(equals), setting.mid(equals + 1));
  }
  if (request.firstPage != 0)
    fields.emplace_back(QStringLiteral("first"), QString::number(request.firstPage));
  if (request.lastPage != 100000)
    fields.emplace_back(QStringLiteral("last"), QString::number(request.lastPage));
  if (request.timeout)
    fields.emplace_back(QStringLiteral("timeout"), QString::number(request.timeout->count()));
  return fields;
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
  m_end.refusal = Run();
  m_end.stopSignal = platform::CaughtStopSignal();
  return ExitCode(m_end);
}

// Says why the run cannot go on, on standard error, and gives it.
ConversionError CommandLineRun::Refuse(ErrorKind kind, const QString& line) const {
  SayLine(line);
  return {kind, line};
}

ConversionError CommandLineRun::Run() {
  if (const auto answered = AnswerWithoutConverting()) return *answered;
  if (ConversionError error = ReadOptions(); error.Failed()) return error;
  if (m_request.showOptions) {
    WriteToChannel(OptionsListing(m_options), UsageChannel::Output);
    return {};
  }
  const bool folder = m_request.input != kStandardStream && QFileInfo(m_request.input).isDir();
  if (ConversionError error = CheckRunSwitches(folder); error.Failed()) return error;
  if (ConversionError error = ReadOpenPassword(); error.Failed()) return error;
  // Runs go on side by side, each office in a slot of its own: only the print jobs of
  // slots nobody holds are left from killed runs.
  RemoveStaleSlotJobs();
  CommandLineResults results(ResultStyle(m_request, folder));
  platform::CatchStopSignals();
  ConversionError refusal;
  {
    CommandLineFeedback feedback;
    feedback.SetResults(&results);
    if (folder) {
      ConvertFolder(feedback);
    } else if (refusal = PrepareNames(feedback, results); !refusal.Failed()) {
      refusal = CheckWorkbook();
      if (!refusal.Failed()) ConvertWorkbook(feedback, results);
    }
  }
  // Interrupted: the office and the engine were ended and nothing half-written is left.
  if (platform::CaughtStopSignal()) return refusal;
  results.Finish();
  return refusal;
}

// Help, version and usage answer without converting: kNone ends the run with success.
std::optional<ConversionError> CommandLineRun::AnswerWithoutConverting() const {
  const ConversionError usageError{ErrorKind::kBadArguments, QStringLiteral("usage")};
  switch (m_request.action) {
    case CommandLineAction::kPrintHelp:
      WriteToChannel(CommandLineHelp(), UsageChannel::Output);
      return ConversionError{};
    case CommandLineAction::kPrintVersion:
      WriteToChannel(VersionText() + u'\n', UsageChannel::Output);
      return ConversionError{};
    case CommandLineAction::kShowUsage:
      WriteToChannel(UsageText(), m_request.help ? UsageChannel::Output : UsageChannel::Error);
      return usageError;
    case CommandLineAction::kNoWorkbook:
      WriteToChannel(UsageText(), UsageChannel::Error);
      return usageError;
    case CommandLineAction::kRefuse:
      return Refuse(ErrorKind::kBadArguments, m_request.error);
    case CommandLineAction::kConvert:
      break;
  }
  if (m_request.json && m_request.output == kStandardStream)
    return Refuse(ErrorKind::kBadArguments,
                  QStringLiteral("--json and a PDF on standard output cannot share it"));
  return std::nullopt;
}

// --shard splits a folder run; standard input cannot carry both a workbook and a password.
ConversionError CommandLineRun::CheckRunSwitches(bool folder) const {
  if (!m_request.server.isEmpty() && folder)
    return Refuse(
        ErrorKind::kBadArguments,
        QStringLiteral("--server converts one workbook per call: %1 is a folder").arg(m_request.input));
  if (m_request.shard && !folder)
    return Refuse(ErrorKind::kBadArguments,
                  QStringLiteral("--shard splits a folder run: %1 is no folder").arg(m_request.input));
  if (m_request.passwordFile == kStandardStream && m_request.input == kStandardStream)
    return Refuse(ErrorKind::kBadArguments,
                  QStringLiteral("the workbook and its password cannot both come from standard input"));
  return {};
}

// The open password is read once, before anything starts; it is never shown.
ConversionError CommandLineRun::ReadOpenPassword() {
  if (m_request.passwordFile.isEmpty()) return {};
  QString reason;
  if (platform::ReadPasswordFile(m_request.passwordFile, m_openPassword, reason)) return {};
  return Refuse(ErrorKind::kBadArguments, reason);
}

// The user's options, or --options FILE, then each --set. A file that cannot be read is
// never replaced by defaults: the run stops and says why.
ConversionError CommandLineRun::ReadOptions() {
  if (!m_request.optionsFile.isEmpty()) {
    if (const QString problem = ReadOptionsFile(m_request.optionsFile, m_options); !problem.isEmpty())
      return Refuse(ErrorKind::kBadArguments, problem);
  } else {
    if (const QString problem = LoadOptions(); !problem.isEmpty())
      return Refuse(ErrorKind::kSetup, problem + QStringLiteral("; nothing was converted"));
    m_options = g_optionParams;
  }
  for (const QString& setting : m_request.settings) {
    if (const QString problem = ApplyOptionSetting(setting, m_options); !problem.isEmpty())
      return Refuse(ErrorKind::kBadArguments, problem);
  }
  return {};
}

ConversionSettings CommandLineRun::Settings() const {
  ConversionSettings settings;
  settings.options = m_options;
  settings.firstPage = m_request.firstPage;
  settings.lastPage = m_request.lastPage;
  settings.replaceExisting = m_request.overwrite;
  settings.securityProblem = UnreadablePasswordProblem();
  settings.openPassword = m_openPassword;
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
ConversionError CommandLineRun::PrepareNames(CommandLineFeedback& feedback, CommandLineResults& results) {
  m_workbook = m_request.input;
  m_pdf = m_request.output;
  const bool piped = m_request.input == kStandardStream || m_request.output == kStandardStream;
  if (piped && GetTempFolder().isEmpty()) return Refuse(ErrorKind::kSetup, PrivateFolderProblem());
  if (m_request.input == kStandardStream) {
    const QString kept = PrivateFile(QStringLiteral("stdin"));
    if (const QString problem = platform::SaveStandardInput(kept); !problem.isEmpty())
      return Refuse(ErrorKind::kSourceMissing, problem);
    const QString extension = WorkbookExtension(kept);
    if (extension.isEmpty())
      return Refuse(ErrorKind::kNotAWorkbook,
                    QStringLiteral("standard input holds no workbook (neither an .xlsx nor an .xls file)"));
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
  return {};
}

// A name Qt cannot use is checked by its bytes; the conversion then reads it through a link.
ConversionError CommandLineRun::CheckWorkbook() const {
  const QFileInfo info(m_workbook);
  if (info.exists() && !info.isFile())
    return Refuse(ErrorKind::kSourceMissing, m_request.input + QStringLiteral(": not a regular file"));
  const bool exists =
      platform::QtCanName(m_workbook) ? FileExists(m_workbook) : platform::NameExists(m_workbook);
  if (!exists) {
    WriteToChannel(QStringLiteral("The source file doesn't exist.\n"), UsageChannel::Error);
    return Refuse(ErrorKind::kSourceMissing, m_request.input);
  }
  return {};
}

void CommandLineRun::ConvertWorkbook(CommandLineFeedback& feedback, CommandLineResults& results) {
  ConversionSettings settings = Settings();
  settings.replaceExisting = settings.replaceExisting || m_toStandardOutput;  // a private file is ours
  LogFile log;
  log.SetFileName(DailyLogPath(QDate::currentDate()));
  WorkbookResult result;
  if (m_request.server.isEmpty()) {
    OfficeWorker worker;
    result = ConvertFromCommandLine(m_workbook, m_pdf, worker, settings, feedback, log);
  } else {
    result = ConvertThroughServer(settings);
    if (result.outcome != WorkbookOutcome::Converted)
      feedback.ReportFailure(m_workbook, result.error.sentence);
  }
  const bool converted = result.outcome == WorkbookOutcome::Converted;
  QString problem;
  if (converted && m_toStandardOutput) problem = platform::SendToStandardOutput(m_pdf);
  if (!problem.isEmpty()) {
    feedback.ReportFailure(m_workbook, problem);
    result.outcome = WorkbookOutcome::Failed;
    result.error = {ErrorKind::kOutput, problem};
  }
  results.Add(result);
  // A single workbook's kept PDF fails the run too: nothing was written.
  if (result.outcome != WorkbookOutcome::Converted) ++m_end.failed;
}

// --server: the running service converts and checks; the PDF is put in its place here, never
// replacing a file without -r.
WorkbookResult CommandLineRun::ConvertThroughServer(const ConversionSettings& settings) {
  QElapsedTimer clock;
  clock.start();
  WorkbookResult result;
  result.workbookPath = m_workbook;
  result.pdfPath = m_pdf.isEmpty() ? DerivedPdfPath(m_workbook, settings.options) : m_pdf;
  if (!settings.replaceExisting && QFileInfo::exists(result.pdfPath)) {
    result.error = {ErrorKind::kPdfExists,
                    QStringLiteral("%1 exists; use -r to replace it").arg(result.pdfPath)};
    return result;
  }
  ServerRequest request;
  request.url = m_request.server;
  request.workbookPath = m_workbook;
  request.fields = ServerFields(m_request);
  request.password = m_openPassword;
  if (m_request.timeout) request.wait = *m_request.timeout + std::chrono::seconds(60);
  const ServerAnswer answer = ConvertOnServer(request);
  result.error = answer.error;
  if (!answer.error.Failed()) result.error = WritePdf(result.pdfPath, answer.pdf, settings.replaceExisting);
  result.pages = answer.pages;
  if (!result.error.Failed()) result.outcome = WorkbookOutcome::Converted;
  result.seconds = double(clock.elapsed()) / 1000.0;
  return result;
}

// A folder on the command line: every workbook of its tree, on every core.
void CommandLineRun::ConvertFolder(CommandLineFeedback& feedback) {
  LogFile log;
  log.SetFileName(DailyLogPath(QDate::currentDate()));
  OfficeWorker worker;
  const FolderRun run =
      ConvertFolderFromCommandLine(m_request.input, m_request.output, worker, Settings(), feedback, log);
  m_end.failed = run.failed;
  if (platform::CaughtStopSignal()) return;
  std::fprintf(stderr, "gridscribe: %d converted, %d failed, %d kept\n", run.converted, run.failed, run.kept);
}
