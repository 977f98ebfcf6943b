#include "app/command_line_answer.h"

#include "app/command_line_args.h"
#include "app/command_line_request.h"
#include "app/command_usage.h"
#include "app/exit_codes.h"

#include <cstdio>

namespace {

void Print(std::FILE* stream, const QString& text) {
  QString plain = text;
  plain.remove(u'\r');
  std::fputs(plain.toUtf8().constData(), stream);
  std::fflush(stream);
}

void NoteIgnored(const CommandLineRequest& request) {
  for (const QString& name : request.unknownSwitches) {
    Print(stderr, QStringLiteral("gridscribe: unknown switch %1 ignored\n").arg(name));
  }
  for (const QString& name : request.surplus) {
    Print(stderr, QStringLiteral("gridscribe: argument %1 ignored\n").arg(name));
  }
}

std::optional<int> AnswerInformation(CommandLineAction action) {
  switch (action) {
    case CommandLineAction::kPrintHelp:
      Print(stdout, UsageText());
      return kExitSuccess;
    case CommandLineAction::kPrintVersion:
      Print(stdout, VersionText() + u'\n');
      return kExitSuccess;
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<int> AnswerInformationRequest(const QStringList& arguments) {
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
    case CommandLineAction::kPdfIsWorkbook:
      Print(stderr,
            QStringLiteral("gridscribe: the PDF file %1 is the workbook itself; nothing was converted.\n")
                .arg(g_szOutput));
      return kExitConversionFailed;
    default:
      NoteIgnored(request);
      return std::nullopt;
  }
}
