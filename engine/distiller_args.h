#pragma once
#include <QString>

#include <string>
#include <vector>

// One run's argument list for the engine, with the PostScript code that goes after
// "-c". The texts may hold passwords: they are wiped when cleared or destroyed.
class DistillerArgs {
 public:
  DistillerArgs() = default;
  ~DistillerArgs();
  DistillerArgs(const DistillerArgs&) = delete;
  DistillerArgs& operator=(const DistillerArgs&) = delete;

  void AddArg(const char* literal);    // appends a copy unless empty
  void AddArgW(const QString& text);   // appends the UTF-8 text unless empty
  void AddCodeW(const QString& text);  // the same, to the PostScript code list
  // Moves the code list to the end of the argument list.
  void AppendCode();
  // Inserts code before the list's last two arguments ("-f" and the input file).
  void AddCodeBeforeInput(const char* code);

  const std::vector<std::string>& Args() const { return m_args; }
  const std::vector<std::string>& Code() const { return m_code; }
  // A C argument vector over the list as it stands, ended by a null pointer; valid
  // until the list changes.
  std::vector<char*> Argv();

  // Empties both lists, wiping the texts first.
  void Clear();

 private:
  std::vector<std::string> m_args;
  std::vector<std::string> m_code;
};
