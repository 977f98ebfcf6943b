#pragma once
#include <QString>
#include <QStringList>

// What a command line asks the program to do.
enum class CommandLineAction {
  kConvert,       // g_szInput names the workbook, g_szOutput the PDF (empty: derived)
  kPrintHelp,     // --help
  kPrintVersion,  // --version
  kShowUsage,     // a switch found no valid value, or -h / -? was given
  kNoWorkbook,    // nothing names a workbook
};

struct CommandLineRequest {
  CommandLineAction action = CommandLineAction::kConvert;
  QStringList unknownSwitches;  // ignored, each worth a note
  QStringList surplus;          // file names beyond <XLS File> [<PDF File>], or overruled by -i / -o
};

// Parses the arguments (element 0 is the program) into the command-line variables, from
// their defaults, and decides what to do. The arguments that are no switch fill <XLS File> [<PDF File>] in
// order; -i and -o win over them. Before "--", an argument that begins with '-' and is in
// no table is an unknown switch; after it, every argument is a file name.
CommandLineRequest ReadCommandLine(const QStringList& arguments);

// "gridscribe <version>".
QString VersionText();
