/*
 * Settles what can be answered from the command line alone and turns it into an exit code; an
 * empty optional tells the caller to go on. AnswerInformationRequest is the early pass for help
 * and version only. PrepareCommandLine parses the arguments again, so it answers those two itself
 * before it turns to usage, a missing workbook, the password file and the run switches, in that
 * order.
 */
#include "app/command_line_answer.h"

#include "app/command_line_args.h"
#include "app/command_line_request.h"
#include "app/command_usage.h"
#include "app/exit_codes.h"
#include "app/run_switches.h"
#include "platform/password_file.h"

namespace {

void NoteIgnored(const CommandLineRequest& request) {
  for (const QString& name : request.unknownSwitches) {
    WriteToChannel(QStringLiteral("gridscribe: unknown switch %1 ignored\n").arg(name), UsageChannel::Error);
  }
  for (const QString& name : request.surplus) {
    WriteToChannel(QStringLiteral("gridscribe: argument %1 ignored\n").arg(name), UsageChannel::Error);
  }
}

std::optional<int> AnswerInformation(CommandLineAction action) {
  switch (action) {
    case CommandLineAction::kPrintHelp:
      WriteToChannel(UsageText(), UsageChannel::Output);
      return kExitSuccess;
    case CommandLineAction::kPrintVersion:
      WriteToChannel(VersionText() + u'\n', UsageChannel::Output);
      return kExitSuccess;
    default:
      return std::nullopt;
  }
}

// The open password is read once, before anything starts; it is never shown.
bool ReadOpenPassword() {
  // Naming no password file is no failure: g_szOpenPassword then stays as it is.
  if (g_szPasswordFile.isEmpty()) return true;
  QString reason;
  if (platform::ReadPasswordFile(g_szPasswordFile, g_szOpenPassword, reason)) return true;
  WriteToChannel(QStringLiteral("gridscribe: %1\n").arg(reason), UsageChannel::Error);
  return false;
}

}  // namespace

std::optional<int> AnswerInformationRequest(const QStringList& arguments) {
  // Element 0 is the program, so a shorter list holds nothing to parse.
  if (arguments.size() < 2) return std::nullopt;
  return AnswerInformation(ReadCommandLine(arguments).action);
}

std::optional<int> PrepareCommandLine(const QStringList& arguments) {
  const CommandLineRequest request = ReadCommandLine(arguments);
  if (const auto code = AnswerInformation(request.action)) return code;
  switch (request.action) {
    case CommandLineAction::kShowUsage:
      ShowCommandUsage(UsageText(), g_bHelp ? UsageChannel::Output : UsageChannel::Error);
      return kExitBadArguments;
    case CommandLineAction::kNoWorkbook:
      NoteIgnored(request);
      ShowCommandUsage(UsageText(), UsageChannel::Error);
      return kExitBadArguments;
    default:
      NoteIgnored(request);
      // The password comes before the run switches, so a file that cannot be read ends the run
      // without checking them.
      if (!ReadOpenPassword()) return kExitBadArguments;
      return CheckRunSwitches();
  }
}
