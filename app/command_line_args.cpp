/*
 * Parses arguments against a table whose rows point straight at the global variables they fill.
 * ParseArgs walks argv, FindSwitch picks the row, and ApplySwitch writes through the row's pointer
 * and says how many arguments to remove, so argv ends up holding only what was not recognised. The
 * globals are shared by the whole process and a parse does not reset them; ResetArgs has to run
 * before a second parse that should start from the defaults.
 */
#include "app/command_line_args.h"

#include "app/run_switches.h"

#include <QRegularExpression>

#include <climits>
#include <cstdio>
#include <cstdlib>

int32_t g_nFirstPage = 0;
int32_t g_nLastPage = 100000;
bool g_bOverwrite = false;
bool g_bHelp = false;
QString g_szInput;
QString g_szOutput;
QString g_szTimeout;
QString g_szShard;
QString g_szPasswordFile;
QString g_szOpenPassword;

// ApplySwitch casts each target by the row's kind, and the compiler cannot check the pair: ArgFlag
// needs a bool, ArgInteger an int32_t and ArgString a QString.
const ArgEntry g_argTable[] = {
    {u"-f", ArgInteger, &g_nFirstPage, "First page to convert"},
    {u"-l", ArgInteger, &g_nLastPage, "Last page to convert"},
    {u"-i", ArgString, &g_szInput, "The Source file will be convert"},
    {u"-o", ArgString, &g_szOutput, "The Distation file will be generate"},
    {u"--password-file", ArgString, &g_szPasswordFile,
     "The file whose first line is the workbook's open password"},
    {u"-r", ArgFlag, &g_bOverwrite, "Overwrite an existing destination file without prompting to confirm"},
    {u"-h", ArgFlag, &g_bHelp, "Print usage information"},
    {u"-?", ArgFlag, &g_bHelp, "Print usage information"},
    {u"--timeout", ArgString, &g_szTimeout, "Seconds each workbook may take"},
    {u"--shard", ArgString, &g_szShard, "The share I/N of a folder run to convert"},
    {nullptr, 0, nullptr, nullptr},
};

namespace {

const ArgEntry* FindSwitch(const QString& argument) {
  // The null name ends the walk, so a new row has to stand before the last one.
  for (const ArgEntry* row = g_argTable; row->name; ++row) {
    if (argument == QString::fromUtf16(row->name)) return row;
  }
  return nullptr;
}

// An optional sign, then only decimal digits; no digits at all counts as 0.
bool IsIntegerText(const QString& text) {
  static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]*$"));
  return pattern.match(text).hasMatch();
}

// Saturates at the limits of a signed 32-bit integer, like the runtime's conversion.
int32_t ToSaturatedInt(const QString& text) {
  const QByteArray digits = text.toLatin1();
  errno = 0;
  const long long value = std::strtoll(digits.constData(), nullptr, 10);
  // Text too long even for a long long comes back from strtoll as its largest or smallest value,
  // so these comparisons still clamp it: 99999999999999999999 gives INT32_MAX.
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// Applies one switch at argv[index]; returns how many arguments it consumed.
int ApplySwitch(const ArgEntry& row, QStringList& argv, qsizetype index, bool& result) {
  const bool hasValue = index + 1 < argv.size();
  switch (row.kind) {
    case ArgFlag:
      *static_cast<bool*>(row.target) = true;
      return 1;
    case ArgInteger:
      if (hasValue && IsIntegerText(argv[index + 1])) {
        *static_cast<int32_t*>(row.target) = ToSaturatedInt(argv[index + 1]);
        return 2;
      }
      // With "-f abc" only "-f" is consumed: the page keeps its value and "abc" is examined next
      // as an argument of its own.
      result = false;
      return 1;
    case ArgString:
      // The next argument is taken whatever it looks like, so "-o -r" stores "-r" as the output
      // name.
      if (hasValue) {
        *static_cast<QString*>(row.target) = argv[index + 1];
        return 2;
      }
      result = false;
      return 1;
    default:
      std::fputs("Internal error in arg table\n", stderr);
      return 1;
  }
}

}  // namespace

bool ParseArgs(QStringList& argv, qsizetype* optionsEnd) {
  bool result = true;
  qsizetype index = 1;
  while (index < argv.size()) {
    if (argv[index] == QStringLiteral("--")) {
      // With "--" itself gone, index already points at the first argument that followed it.
      argv.removeAt(index);
      break;
    }
    const ArgEntry* row = FindSwitch(argv[index]);
    if (!row) {
      ++index;
      continue;
    }
    const int consumed = ApplySwitch(*row, argv, index, result);
    // The removal moves the next argument to index, so index stays: from {program, -f, 5, a.xls}
    // it leaves {program, a.xls} with index 1 on a.xls. ApplySwitch must return at least 1, or the
    // loop would not end.
    argv.remove(index, consumed);
  }
  if (optionsEnd) *optionsEnd = index;  // where "--" stood, or the end
  return result;
}

void ResetArgs() {
  // These defaults repeat the initial values at the top, so a change to one needs the same change
  // in the other.
  g_nFirstPage = 0;
  g_nLastPage = 100000;
  g_bOverwrite = false;
  g_bHelp = false;
  g_szInput.clear();
  g_szOutput.clear();
  g_szTimeout = QString();
  g_szShard = QString();
  g_szPasswordFile.clear();
  g_szOpenPassword.clear();
}

QString UsageText() {
  return QStringLiteral(
      "Usage: gridscribe [Option] <XLS File> [<PDF File>]\r\n"
      "-f <page number> : First page to be converted\r\n"
      "-l <page number> : Last page to be converted\r\n"
      "-r               : Overwrite an existing destination file without prompting to confirm\r\n"
      "-h or -?         : Print usage information\r\n"
      "-i <input XLS file name>   : XLS file will be converted\r\n"
      "-o <output PDF file name>  : PDF file will be generated\r\n"
      "\r\n"
      "For example      : \r\n"
      "\tgridscribe -i /home/me/a.xlsx\r\n"
      "\tgridscribe -i /home/me/a.xlsx -o /home/me/a.pdf\r\n"
      "\tgridscribe -f 5 -l 8 -i /home/me/a.xlsx -o /home/me/a.pdf\r\n"
      "\tgridscribe -f 1 -l 1 -r -i /home/me/a.xlsx -o /home/me/a.pdf\r\n");
}
