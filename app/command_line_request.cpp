#include "app/command_line_request.h"

#include <QRegularExpression>

#include <limits>
#include <optional>

namespace {

enum class Kind { kFlag, kInteger, kString };
enum class Target {
  kFirst,
  kLast,
  kInput,
  kOutput,
  kOverwrite,
  kHelp,
  kLongHelp,
  kVersion,
  kSet,
  kOptions,
  kShowOptions,
  kJson,
  kQuiet,
  kTimeout,
  kShard,
  kPasswordFile,
  kNoSandbox,
  kMemoryLimit
};

struct Switch {
  QStringView name;
  Kind kind = Kind::kFlag;
  Target target = Target::kHelp;
};

constexpr Switch kSwitches[] = {
    {u"-f", Kind::kInteger, Target::kFirst},
    {u"-l", Kind::kInteger, Target::kLast},
    {u"-i", Kind::kString, Target::kInput},
    {u"-o", Kind::kString, Target::kOutput},
    {u"-r", Kind::kFlag, Target::kOverwrite},
    {u"-h", Kind::kFlag, Target::kHelp},
    {u"-?", Kind::kFlag, Target::kHelp},
    {u"-q", Kind::kFlag, Target::kQuiet},
    {u"--quiet", Kind::kFlag, Target::kQuiet},
    {u"--help", Kind::kFlag, Target::kLongHelp},
    {u"--version", Kind::kFlag, Target::kVersion},
    {u"--set", Kind::kString, Target::kSet},
    {u"--options", Kind::kString, Target::kOptions},
    {u"--show-options", Kind::kFlag, Target::kShowOptions},
    {u"--json", Kind::kFlag, Target::kJson},
    {u"--timeout", Kind::kString, Target::kTimeout},
    {u"--shard", Kind::kString, Target::kShard},
    {u"--password-file", Kind::kString, Target::kPasswordFile},
    {u"--no-sandbox", Kind::kFlag, Target::kNoSandbox},
    {u"--memory-limit", Kind::kString, Target::kMemoryLimit},
};

// A day is more than any workbook takes; a larger number is more likely a slip.
constexpr int kMaxTimeoutSeconds = 86400;

// Whole seconds from 1 to a day.
std::optional<std::chrono::seconds> TimeoutSeconds(const QString& text) {
  static const QRegularExpression digits(QStringLiteral("^[0-9]{1,6}$"));
  if (!digits.match(text).hasMatch()) return std::nullopt;
  const int seconds = text.toInt();
  if (seconds < 1 || seconds > kMaxTimeoutSeconds) return std::nullopt;
  return std::chrono::seconds(seconds);
}

const Switch* FindSwitch(QStringView name) {
  for (const Switch& row : kSwitches) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

bool LooksLikeSwitch(const QString& argument) {
  return argument.size() > 1 && argument.startsWith(u'-');
}

// An optional sign, then only decimal digits; no digits at all counts as 0.
bool IsIntegerText(const QString& text) {
  static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]*$"));
  return pattern.match(text).hasMatch();
}

std::optional<int32_t> ToInt32(const QString& text) {
  if (text.isEmpty() || text == u"+" || text == u"-") return 0;
  bool ok = false;
  const qlonglong value = text.toLongLong(&ok, 10);
  if (!ok || value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min())
    return std::nullopt;
  return static_cast<int32_t>(value);
}

// The reading in progress: what was seen, before the names are placed.
struct Reading {
  CommandLineRequest request;
  QStringList workbooks;  // every naming of the workbook (-i and the first name), in order
  QStringList pdfs;       // every naming of the PDF (-o and the second name)
  QStringList names;      // arguments that are no switch
  bool badValue = false;
  bool longHelp = false;
  bool version = false;
  QStringList refusals;  // one line each
};

void SetFlag(Reading& reading, Target target) {
  CommandLineRequest& request = reading.request;
  switch (target) {
    case Target::kOverwrite:
      request.overwrite = true;
      return;
    case Target::kHelp:
      request.help = true;
      return;
    case Target::kQuiet:
      request.quiet = true;
      return;
    case Target::kLongHelp:
      reading.longHelp = true;
      return;
    case Target::kVersion:
      reading.version = true;
      return;
    case Target::kShowOptions:
      request.showOptions = true;
      return;
    case Target::kJson:
      request.json = true;
      return;
    case Target::kNoSandbox:
      request.settings << QStringLiteral("bSandbox=FALSE");
      return;
    default:
      return;
  }
}

void SetInteger(Reading& reading, const Switch& row, const QString& text) {
  const std::optional<int32_t> value = ToInt32(text);
  if (!value) {
    reading.refusals << QStringLiteral("%1 %2: the page number does not fit").arg(row.name, text);
    return;
  }
  (row.target == Target::kFirst ? reading.request.firstPage : reading.request.lastPage) = *value;
}

void SetString(Reading& reading, Target target, const QString& text) {
  switch (target) {
    case Target::kInput:
      reading.workbooks << text;
      return;
    case Target::kOutput:
      reading.pdfs << text;
      return;
    case Target::kSet:
      reading.request.settings << text;
      return;
    case Target::kTimeout:
      reading.request.timeout = TimeoutSeconds(text);
      if (!reading.request.timeout)
        reading.refusals << QStringLiteral("--timeout takes whole seconds from 1 to %1, not \"%2\"")
                                .arg(kMaxTimeoutSeconds)
                                .arg(text);
      return;
    case Target::kShard:
      reading.request.shard = ParseFolderShard(text);
      if (!reading.request.shard)
        reading.refusals << QStringLiteral(
                                "--shard takes I/N with 0 <= I < N (this run's share of N), not \"%1\"")
                                .arg(text);
      return;
    case Target::kPasswordFile:
      reading.request.passwordFile = text;
      return;
    case Target::kMemoryLimit:
      reading.request.settings << QStringLiteral("nMemoryLimit=") + text;
      return;
    case Target::kOptions:
      if (!reading.request.optionsFile.isEmpty())
        reading.refusals << QStringLiteral("--options is given twice");
      reading.request.optionsFile = text;
      return;
    default:
      return;
  }
}

// Applies the switch at arguments[index]; gives how many arguments it took.
qsizetype Apply(Reading& reading, const Switch& row, const QStringList& arguments, qsizetype index,
                const std::optional<QString>& attached) {
  if (row.kind == Kind::kFlag) {
    if (attached) reading.refusals << QStringLiteral("%1 takes no value").arg(row.name);
    SetFlag(reading, row.target);
    return 1;
  }
  const bool hasNext = index + 1 < arguments.size();
  const QString value = attached ? *attached : (hasNext ? arguments[index + 1] : QString());
  const qsizetype taken = attached ? 1 : 2;
  if (!attached && !hasNext) {
    reading.badValue = true;
    return 1;
  }
  if (row.kind == Kind::kInteger) {
    if (!IsIntegerText(value)) {
      reading.badValue = true;  // the value is examined as an argument of its own
      return 1;
    }
    SetInteger(reading, row, value);
    return taken;
  }
  SetString(reading, row.target, value);
  return taken;
}

// A long switch may carry its value after '='.
qsizetype ReadSwitch(Reading& reading, const QStringList& arguments, qsizetype index) {
  const QString& argument = arguments[index];
  if (const Switch* row = FindSwitch(argument)) return Apply(reading, *row, arguments, index, std::nullopt);
  const qsizetype equals = argument.indexOf(u'=');
  if (argument.startsWith(QStringLiteral("--")) && equals > 2) {
    if (const Switch* row = FindSwitch(QStringView(argument).left(equals)))
      return Apply(reading, *row, arguments, index, argument.mid(equals + 1));
  }
  reading.refusals << QStringLiteral("unknown switch %1").arg(argument);
  return 1;
}

void PlaceNames(Reading& reading) {
  if (!reading.names.isEmpty()) reading.workbooks << reading.names.takeFirst();
  if (!reading.names.isEmpty()) reading.pdfs << reading.names.takeFirst();
  for (const QString& name : reading.names)
    reading.refusals << QStringLiteral("%1 names neither the workbook nor the PDF").arg(name);
  if (reading.workbooks.size() > 1)
    reading.refusals << QStringLiteral("the workbook is named more than once: %1")
                            .arg(reading.workbooks.join(QStringLiteral(", ")));
  if (reading.pdfs.size() > 1)
    reading.refusals
        << QStringLiteral("the PDF is named more than once: %1").arg(reading.pdfs.join(QStringLiteral(", ")));
  if (!reading.workbooks.isEmpty()) reading.request.input = reading.workbooks.constFirst();
  if (!reading.pdfs.isEmpty()) reading.request.output = reading.pdfs.constFirst();
}

CommandLineAction Decide(const Reading& reading) {
  if (reading.longHelp) return CommandLineAction::kPrintHelp;
  if (reading.version) return CommandLineAction::kPrintVersion;
  if (reading.badValue || reading.request.help) return CommandLineAction::kShowUsage;
  if (!reading.refusals.isEmpty()) return CommandLineAction::kRefuse;
  if (reading.request.showOptions) return CommandLineAction::kConvert;  // needs no workbook
  if (reading.request.input.isEmpty()) return CommandLineAction::kNoWorkbook;
  return CommandLineAction::kConvert;
}

}  // namespace

CommandLineRequest ReadCommandLine(const QStringList& arguments) {
  Reading reading;
  qsizetype index = 1;
  bool switches = true;
  while (index < arguments.size()) {
    const QString& argument = arguments[index];
    if (switches && argument == QStringLiteral("--")) {
      switches = false;
      ++index;
    } else if (switches && LooksLikeSwitch(argument)) {
      index += ReadSwitch(reading, arguments, index);
    } else {
      reading.names << argument;
      ++index;
    }
  }
  PlaceNames(reading);
  CommandLineRequest request = reading.request;
  request.action = Decide(reading);
  if (request.action == CommandLineAction::kRefuse) request.error = reading.refusals.constFirst();
  return request;
}

QString VersionText() {
  return QStringLiteral("gridscribe " GRIDSCRIBE_VERSION);
}
