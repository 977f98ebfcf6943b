#include "app/command_line_request.h"

#include "app/command_line_args.h"

namespace {

bool LooksLikeSwitch(const QString& argument) {
  return argument.size() > 1 && argument.startsWith(u'-');
}

// Fills an empty slot from the next file name; a slot that -i or -o filled overrules it.
void FillSlot(QString& slot, QStringList& names, QStringList& surplus) {
  if (names.isEmpty()) return;
  const QString name = names.takeFirst();
  if (slot.isEmpty()) {
    slot = name;
  } else {
    surplus << name;
  }
}

}  // namespace

CommandLineRequest ReadCommandLine(const QStringList& arguments) {
  ResetArgs();
  QStringList argv = arguments;
  qsizetype optionsEnd = 0;
  const bool parsed = ParseArgs(argv, &optionsEnd);

  CommandLineRequest request;
  QStringList names;
  bool help = false;
  bool version = false;
  for (qsizetype i = 1; i < argv.size(); ++i) {
    const QString& argument = argv[i];
    if (i >= optionsEnd || !LooksLikeSwitch(argument)) {
      names << argument;
    } else if (argument == QStringLiteral("--help")) {
      help = true;
    } else if (argument == QStringLiteral("--version")) {
      version = true;
    } else {
      request.unknownSwitches << argument;
    }
  }
  FillSlot(g_szInput, names, request.surplus);
  FillSlot(g_szOutput, names, request.surplus);
  request.surplus << names;

  if (help) {
    request.action = CommandLineAction::kPrintHelp;
  } else if (version) {
    request.action = CommandLineAction::kPrintVersion;
  } else if (!parsed || g_bHelp) {
    request.action = CommandLineAction::kShowUsage;
  } else if (g_szInput.isEmpty()) {
    request.action = CommandLineAction::kNoWorkbook;
  }
  return request;
}

QString VersionText() {
  return QStringLiteral("gridscribe " GRIDSCRIBE_VERSION);
}
