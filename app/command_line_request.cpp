/*
 * Reads a whole command line into one CommandLineRequest without touching any global variable.
 * ReadCommandLine walks the arguments and sends each switch through ReadSwitch and Apply to the
 * handler in its kSwitches row, while other arguments gather as names. The handlers write to a
 * shared Reading, where problems are collected rather than ending the walk. Only after the last
 * argument does PlaceNames assign the names to workbook and PDF, and Decide then picks the one
 * action that outranks the rest. The help text and the list of switch names come from the same
 * table.
 */
#include "app/command_line_request.h"

#include "app/usage_text.h"

#include <QRegularExpression>

#include <limits>
#include <optional>

namespace {

// A day is more than any workbook takes; a larger number is more likely a slip.
constexpr int kMaxTimeoutSeconds = 86400;

// Whole seconds from 1 to a day.
std::optional<std::chrono::seconds> TimeoutSeconds(const QString& text) {
  // Six digits at most keep toInt from overflowing; the range check below then cuts 999999 down to
  // the allowed day. Leading zeros pass, so "000060" is 60 seconds.
  static const QRegularExpression digits(QStringLiteral("^[0-9]{1,6}$"));
  if (!digits.match(text).hasMatch()) return std::nullopt;
  const int seconds = text.toInt();
  if (seconds < 1 || seconds > kMaxTimeoutSeconds) return std::nullopt;
  return std::chrono::seconds(seconds);
}

// An optional sign, then only decimal digits; no digits at all counts as 0.
bool IsIntegerText(const QString& text) {
  static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]*$"));
  return pattern.match(text).hasMatch();
}

std::optional<int32_t> ToInt32(const QString& text) {
  // IsIntegerText lets these through, but toLongLong would report them as errors, so they are
  // turned into 0 first.
  if (text.isEmpty() || text == u"+" || text == u"-") return 0;
  bool ok = false;
  const qlonglong value = text.toLongLong(&ok, 10);
  // ok is false when the number does not fit 64 bits, and the comparisons catch the rest:
  // 2147483647 is accepted, 2147483648 is not.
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
  // Kept apart from refusals because it leads to the usage text instead of an error line, and
  // Decide ranks it higher.
  bool badValue = false;
  bool longHelp = false;
  bool version = false;
  // Gathered in the order they are found; only the first one reaches request.error.
  QStringList refusals;  // one line each
};

// Text that is no number never gets here, because Apply marks it as a bad value first. A number
// that is too large is refused by name, and the page keeps the value it had.
void SetPage(int32_t& page, Reading& reading, QStringView name, const QString& text) {
  const std::optional<int32_t> value = ToInt32(text);
  if (!value) {
    reading.refusals << QStringLiteral("%1 %2: the page number does not fit").arg(name, text);
    return;
  }
  page = *value;
}

// The last --timeout wins, even when it is invalid: the optional is then empty again and a refusal
// is added.
void SetTimeout(Reading& reading, QStringView, const QString& text) {
  reading.request.timeout = TimeoutSeconds(text);
  if (!reading.request.timeout)
    reading.refusals << QStringLiteral("--timeout takes whole seconds from 1 to %1, not \"%2\"")
                            .arg(kMaxTimeoutSeconds)
                            .arg(text);
}

// Works like SetTimeout: an empty result from ParseFolderShard is the sign of text that cannot be
// used.
void SetShard(Reading& reading, QStringView, const QString& text) {
  reading.request.shard = ParseFolderShard(text);
  if (!reading.request.shard)
    reading.refusals
        << QStringLiteral("--shard takes I/N with 0 <= I < N (this run's share of N), not \"%1\"").arg(text);
}

void SetOptionsFile(Reading& reading, QStringView, const QString& text) {
  // Unlike --timeout or --server, where a later value simply replaces the earlier one, a second
  // options file is refused.
  if (!reading.request.optionsFile.isEmpty()) reading.refusals << QStringLiteral("--options is given twice");
  reading.request.optionsFile = text;
}

// kInteger differs from kString only in the digit check that Apply makes before it calls the
// handler; both hand over the text unconverted.
enum class Kind { kFlag, kInteger, kString };

// One switch: its names, the value it takes, what it fills, and its line of --help.
// inUsage marks the switches the usage text (-h) already describes.
struct Switch {
  // A switch with a single name leaves the second one empty, and every loop over the names has to
  // skip it.
  QStringView names[2];
  Kind kind = Kind::kFlag;
  // The name arrives as it was typed, so that a refusal can quote it; for a flag the value is an
  // empty string.
  void (*apply)(Reading& reading, QStringView name, const QString& value) = nullptr;
  const char* value = "";  // what the value is, for --help
  const char* help = "";
  bool inUsage = false;
};

// Every switch of the command line; the parser and --help both read it.
const Switch kSwitches[] = {
    {{u"-f"},
     Kind::kInteger,
     [](Reading& r, QStringView n, const QString& v) { SetPage(r.request.firstPage, r, n, v); },
     "<page number>",
     "First page to be converted",
     true},
    {{u"-l"},
     Kind::kInteger,
     [](Reading& r, QStringView n, const QString& v) { SetPage(r.request.lastPage, r, n, v); },
     "<page number>",
     "Last page to be converted",
     true},
    {{u"-i"},
     Kind::kString,
     [](Reading& r, QStringView, const QString& v) { r.workbooks << v; },
     "<input XLS file name>",
     "XLS file will be converted",
     true},
    {{u"-o"},
     Kind::kString,
     [](Reading& r, QStringView, const QString& v) { r.pdfs << v; },
     "<output PDF file name>",
     "PDF file will be generated",
     true},
    {{u"-r"},
     Kind::kFlag,
     [](Reading& r, QStringView, const QString&) { r.request.overwrite = true; },
     "",
     "Overwrite an existing destination file without prompting to confirm",
     true},
    {{u"-h", u"-?"},
     Kind::kFlag,
     [](Reading& r, QStringView, const QString&) { r.request.help = true; },
     "",
     "Print usage information",
     true},
    {{u"--help"},
     Kind::kFlag,
     [](Reading& r, QStringView, const QString&) { r.longHelp = true; },
     "",
     "Print this text"},
    {{u"--version"},
     Kind::kFlag,
     [](Reading& r, QStringView, const QString&) { r.version = true; },
     "",
     "Print the program's name and version"},
    {{u"-q", u"--quiet"},
     Kind::kFlag,
     [](Reading& r, QStringView, const QString&) { r.request.quiet = true; },
     "",
     "A folder run prints no line per converted workbook"},
    {{u"--json"},
     Kind::kFlag,
     [](Reading& r, QStringView, const QString&) { r.request.json = true; },
     "",
     "One JSON object per workbook, then a summary"},
    {{u"--set"},
     Kind::kString,
     [](Reading& r, QStringView, const QString& v) { r.request.settings << v; },
     "<KEY=VALUE>",
     "One option for this run only (repeatable)"},
    {{u"--options"},
     Kind::kString,
     SetOptionsFile,
     "<file>",
     "The options record to use instead of the user's"},
    {{u"--show-options"},
     Kind::kFlag,
     [](Reading& r, QStringView, const QString&) { r.request.showOptions = true; },
     "",
     "Print the options a run would use"},
    {{u"--password-file"},
     Kind::kString,
     [](Reading& r, QStringView, const QString& v) { r.request.passwordFile = v; },
     "<file>",
     "The open password: the file's first line (- stdin)"},
    {{u"--timeout"}, Kind::kString, SetTimeout, "<seconds>", "Bound each workbook (1 to 86400 seconds)"},
    {{u"--shard"}, Kind::kString, SetShard, "<I/N>", "For a folder run: convert share I of N only"},
    {{u"--memory-limit"},
     Kind::kString,
     [](Reading& r, QStringView, const QString& v) {
       // A shorthand for --set: "--memory-limit 512" appends "nMemoryLimit=512" to the same list,
       // so its place among the --set values is kept.
       r.request.settings << QStringLiteral("nMemoryLimit=") + v;
     },
     "<MiB>",
     "The memory each office and engine may map"},
    {{u"--no-sandbox"},
     Kind::kFlag,
     [](Reading& r, QStringView, const QString&) { r.request.settings << QStringLiteral("bSandbox=FALSE"); },
     "",
     "Run the office and the engine unconfined"},
    {{u"--server"},
     Kind::kString,
     [](Reading& r, QStringView, const QString& v) { r.request.server = v; },
     "<URL>",
     "Hand the workbook to a running gridscribe serve"},
    {{u"--window"},
     Kind::kFlag,
     [](Reading& r, QStringView, const QString&) {
       // The row exists so that --help lists the switch and a misplaced one gets this message
       // instead of "unknown switch".
       r.refusals << QStringLiteral("--window must come first: gridscribe --window [workbook...]");
     },
     "[<workbook>...]",
     "Open the batch window (first argument only)"},
};

const Switch* FindSwitch(QStringView name) {
  for (const Switch& row : kSwitches) {
    for (QStringView rowName : row.names) {
      // Without the check for emptiness, an empty name would match the first row that has only one
      // name.
      if (!rowName.isEmpty() && rowName == name) return &row;
    }
  }
  return nullptr;
}

// A lone "-" is too short to count and stays a name. A text such as "-5" does count, but not when
// it follows -f, because Apply has then already taken it as the value.
bool LooksLikeSwitch(const QString& argument) {
  return argument.size() > 1 && argument.startsWith(u'-');
}

// Applies the switch at arguments[index]; gives how many arguments it took.
qsizetype Apply(Reading& reading, const Switch& row, const QStringList& arguments, qsizetype index,
                QStringView name, const std::optional<QString>& attached) {
  if (row.kind == Kind::kFlag) {
    // The flag is applied all the same. "--json=1" ends as a refusal, while "--help=1" still
    // prints the help, since Decide looks at that before the refusals.
    if (attached) reading.refusals << QStringLiteral("%1 takes no value").arg(name);
    row.apply(reading, name, QString());
    return 1;
  }
  const bool hasNext = index + 1 < arguments.size();
  // A switch at the very end has no value to take, as in "gridscribe a.xls -o".
  if (!attached && !hasNext) {
    reading.badValue = true;
    return 1;
  }
  const QString value = attached ? *attached : arguments[index + 1];
  if (row.kind == Kind::kInteger && !IsIntegerText(value)) {
    reading.badValue = true;  // the value is examined as an argument of its own
    return 1;
  }
  row.apply(reading, name, value);
  // An attached value shares the argument with its switch, so only one is used up; otherwise the
  // value's own argument is skipped too.
  return attached ? 1 : 2;
}

// A long switch may carry its value after '='.
qsizetype ReadSwitch(Reading& reading, const QStringList& arguments, qsizetype index) {
  const QString& argument = arguments[index];
  // The whole argument is tried first, and only then is it split at '='.
  if (const Switch* row = FindSwitch(argument))
    return Apply(reading, *row, arguments, index, argument, std::nullopt);
  const qsizetype equals = argument.indexOf(u'=');
  // The split is at the first '=', so "--set=A=B" gives the name "--set" and the value "A=B".
  // Requiring a position above 2 leaves at least one character after the dashes. Short switches
  // are not split, so "-f=5" is refused as unknown.
  if (argument.startsWith(QStringLiteral("--")) && equals > 2) {
    const QStringView name = QStringView(argument).left(equals);
    if (const Switch* row = FindSwitch(name))
      return Apply(reading, *row, arguments, index, name, argument.mid(equals + 1));
  }
  // Returning 1 skips only the switch: a value meant for it is read next as an argument of its
  // own.
  reading.refusals << QStringLiteral("unknown switch %1").arg(argument);
  return 1;
}

// The first name always counts as the workbook, even after -i. With "-i a.xls b.pdf" the workbooks
// become a.xls and b.pdf, and the line is refused for naming the workbook twice; beside -i, the
// PDF has to be given with -o.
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

// The order of these tests is the ranking. "--bogus" alone is refused, "--bogus -h" shows the
// usage text, and "--bogus -h --version" prints the version. A refusal also comes before a missing
// workbook, so the error names the argument at fault.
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
  // Turns false at the first "--"; a second "--" is then an ordinary name.
  bool switches = true;
  while (index < arguments.size()) {
    const QString& argument = arguments[index];
    if (switches && argument == QStringLiteral("--")) {
      switches = false;
      ++index;
    } else if (switches && LooksLikeSwitch(argument)) {
      // ReadSwitch returns at least 1 on every path, which keeps the loop moving.
      index += ReadSwitch(reading, arguments, index);
    } else {
      reading.names << argument;
      ++index;
    }
  }
  // Has to come before Decide, which reads both the input name and the refusals that are filled in
  // here.
  PlaceNames(reading);
  CommandLineRequest request = reading.request;
  request.action = Decide(reading);
  // constFirst needs a list that is not empty, and Decide gives kRefuse only when there is at
  // least one refusal.
  if (request.action == CommandLineAction::kRefuse) request.error = reading.refusals.constFirst();
  return request;
}

QString CommandLineHelp() {
  QString text = UsageText() + QStringLiteral("\nEvery other switch:\n");
  for (const Switch& row : kSwitches) {
    if (row.inUsage) continue;
    QString names = row.names[0].toString();
    if (!row.names[1].isEmpty()) names += QStringLiteral(", ") + row.names[1].toString();
    if (*row.value) names += u' ' + QString::fromLatin1(row.value);
    // The negative width pads on the right to 24 characters, so the colons line up; a longer entry
    // is not cut and pushes its colon out.
    text += QStringLiteral("%1 : %2\n").arg(names, -24).arg(QString::fromLatin1(row.help));
  }
  return text + QStringLiteral("\n-- ends the switches; - as a name is standard input or output.\n");
}

// The names come in table order, with both spellings of a switch that has two.
QStringList CommandLineSwitchNames() {
  QStringList names;
  for (const Switch& row : kSwitches) {
    for (QStringView name : row.names) {
      if (!name.isEmpty()) names << name.toString();
    }
  }
  return names;
}

QString VersionText() {
  // The two literals are joined by the compiler, so GRIDSCRIBE_VERSION has to be defined as a
  // quoted string.
  return QStringLiteral("gridscribe " GRIDSCRIBE_VERSION);
}
