#pragma once
#include "app/command_line_request.h"
#include "convert/conversion_settings.h"
#include "settings/option_params.h"

#include <QString>
#include <QStringList>

#include <optional>

class CommandLineFeedback;
class CommandLineResults;

// One command-line run, from the request to the process's exit code, without any window:
// answers what converts nothing, reads the options (the user's, or --options FILE, then
// --set), takes the instance lock, and converts the workbook or the folder tree. The exit
// code is decided here and nowhere else. Piped streams and names Qt cannot use go through
// private files, removed when the run ends.
class CommandLineRun {
 public:
  explicit CommandLineRun(CommandLineRequest request);
  ~CommandLineRun();
  CommandLineRun(const CommandLineRun&) = delete;
  CommandLineRun& operator=(const CommandLineRun&) = delete;

  int Exec();

 private:
  std::optional<int> AnswerWithoutConverting() const;
  std::optional<int> ReadOptions();
  std::optional<int> CheckRunSwitches(bool folder) const;
  std::optional<int> ReadOpenPassword();
  std::optional<int> PrepareNames(CommandLineFeedback& feedback, CommandLineResults& results);
  std::optional<int> CheckWorkbook() const;
  int ConvertWorkbook(CommandLineFeedback& feedback, CommandLineResults& results);
  int ConvertFolder(CommandLineFeedback& feedback);
  QString PrivateFile(const QString& name);
  ConversionSettings Settings() const;

  CommandLineRequest m_request;
  OptionParams m_options;
  QString m_openPassword;           // of protected workbooks, from --password-file
  QString m_workbook;               // the name the conversion reads
  QString m_pdf;                    // the name the conversion writes ("" derived)
  bool m_toStandardOutput = false;  // m_pdf is private and goes to standard output
  QStringList m_privateFiles;
};
