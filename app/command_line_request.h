#pragma once
#include "convert/folder_shard.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <optional>

// What a command line asks the program to do.
enum class CommandLineAction {
  kConvert,       // input names the workbook (or folder), output the PDF (empty: derived)
  kPrintHelp,     // --help
  kPrintVersion,  // --version
  kShowUsage,     // a switch found no valid value, or -h / -? was given
  kNoWorkbook,    // nothing names a workbook
  kRefuse,        // an argument cannot be taken: error says which; nothing is converted
};

// One command line, read whole before anything runs.
struct CommandLineRequest {
  CommandLineAction action = CommandLineAction::kConvert;
  QString error;  // for kRefuse: one line naming the argument

  int32_t firstPage = 0;      // -f; 0 with lastPage 100000 means every page
  int32_t lastPage = 100000;  // -l
  bool overwrite = false;     // -r
  bool help = false;          // -h, -?
  QString input;              // -i or the first name; "-" reads standard input
  QString output;             // -o or the second name; "-" writes standard output

  QStringList settings;      // --set KEY=VALUE, in the order given
  QString optionsFile;       // --options FILE: the record for this run instead of the user's
  bool showOptions = false;  // --show-options
  bool json = false;         // --json: one JSON object per workbook on standard output
  bool quiet = false;        // -q: no line per converted workbook of a folder

  std::optional<std::chrono::seconds> timeout;  // --timeout: each workbook's bound
  std::optional<FolderShard> shard;             // --shard I/N: this run's share of a folder
  QString passwordFile;                         // --password-file: the open password's file
  QString server;                               // --server URL: a running service converts
};

// Parses the arguments (element 0 is the program). Switches are matched exactly and
// case-sensitively; one that takes a value takes the next argument whatever it looks
// like (long ones also as --name=value). The arguments that are no switch fill <XLS File>
// [<PDF File>] in order, and so do -i and -o: naming either twice, an unknown switch
// and a page number that does not fit a signed 32-bit number are refused. After "--"
// every argument is a name; "-" alone is a name too. --help and --version win over
// everything else.
CommandLineRequest ReadCommandLine(const QStringList& arguments);

// What --help prints: the usage text, then every other switch with its line.
QString CommandLineHelp();

// Every switch name the command line takes ("-f", "--json", ...).
QStringList CommandLineSwitchNames();

// "gridscribe <version>".
QString VersionText();
