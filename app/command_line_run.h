#pragma once
#include "app/command_line_request.h"
#include "app/exit_codes.h"
#include "convert/conversion_settings.h"
#include "convert/workbook_result.h"
#include "settings/option_params.h"

#include <QString>
#include <QStringList>

#include <optional>

class CommandLineFeedback;
class CommandLineResults;

// One command-line run, from the request to the process's exit code, without any window:
// answers what converts nothing, reads the options (the user's, or --options FILE, then
// --set), and converts the workbook or the folder tree. The run ends in a RunEnd, from which
// ExitCode derives the exit code. Piped streams and names Qt cannot use go through
// private files, removed when the run ends.
class CommandLineRun {
 public:
  explicit CommandLineRun(CommandLineRequest request);
  ~CommandLineRun();
  CommandLineRun(const CommandLineRun&) = delete;
  CommandLineRun& operator=(const CommandLineRun&) = delete;

  int Exec();

 private:
  ConversionError Run();
  ConversionError Refuse(ErrorKind kind, const QString& line) const;
  std::optional<ConversionError> AnswerWithoutConverting() const;
  ConversionError ReadOptions();
  ConversionError CheckRunSwitches(bool folder) const;
  ConversionError ReadOpenPassword();
  ConversionError PrepareNames(CommandLineFeedback& feedback, CommandLineResults& results);
  ConversionError CheckWorkbook() const;
  void ConvertWorkbook(CommandLineFeedback& feedback, CommandLineResults& results);
  WorkbookResult ConvertThroughServer(const ConversionSettings& settings);
  void ConvertFolder(CommandLineFeedback& feedback);
  QString PrivateFile(const QString& name);
  ConversionSettings Settings() const;

  CommandLineRequest m_request;
  OptionParams m_options;
  QString m_openPassword;           // of protected workbooks, from --password-file
  QString m_workbook;               // the name the conversion reads
  QString m_pdf;                    // the name the conversion writes ("" derived)
  bool m_toStandardOutput = false;  // m_pdf is private and goes to standard output
  QStringList m_privateFiles;
  RunEnd m_end;
};
