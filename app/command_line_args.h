#pragma once
#include <QString>
#include <QStringList>

#include <cstdint>

// Values taken from the command line. The window mode never parses, so they keep
// their defaults there (every page).
extern int32_t g_nFirstPage;  // -f, default 0
extern int32_t g_nLastPage;   // -l, default 100000
extern bool g_bOverwrite;     // -r
extern bool g_bHelp;          // -h, -?
extern QString g_szInput;     // -i
extern QString g_szOutput;    // -o
// --password-file: where the open password of protected workbooks is read from ("-":
// standard input); the password itself, once PrepareCommandLine has read it.
extern QString g_szPasswordFile;
extern QString g_szOpenPassword;

enum ArgKind { ArgFlag = 0, ArgInteger = 1, ArgReal = 2, ArgString = 3 };

struct ArgEntry {
  const char16_t* name;  // null ends the table
  int kind;              // an ArgKind
  void* target;
  const char* description;
};

// The switch table, ended by a row whose name is null.
extern const ArgEntry g_argTable[];

// Fills the targets of the switches found and removes the switches and their
// values from argv (element 0 is the program). Returns false when a value-taking
// switch found no valid value. When optionsEnd is given it receives the index in argv
// of the first argument that followed "--" (argv's size when there was none), so that
// a caller can tell an unknown switch from a file name that merely begins with '-'.
bool ParseArgs(QStringList& argv, qsizetype* optionsEnd = nullptr);

// Resets the targets to their defaults (the process starts with them).
void ResetArgs();

// The usage text, every line ending in "\r\n".
QString UsageText();
