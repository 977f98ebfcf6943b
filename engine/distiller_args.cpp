/*
 * Collects the engine's arguments as owned UTF-8 strings, holding PostScript code in a second list
 * until AppendCode moves it behind the arguments added so far.
 */
#include "engine/distiller_args.h"

#include "platform/secure_memory.h"

DistillerArgs::~DistillerArgs() {
  Clear();
}

void DistillerArgs::AddArg(const char* literal) {
  if (literal && *literal) m_args.emplace_back(literal);
}

void DistillerArgs::AddArgW(const QString& text) {
  if (!text.isEmpty()) m_args.push_back(text.toStdString());
}

void DistillerArgs::AddCodeW(const QString& text) {
  if (!text.isEmpty()) m_code.push_back(text.toStdString());
}

void DistillerArgs::AppendCode() {
  for (std::string& code : m_code) m_args.push_back(std::move(code));
  m_code.clear();
}

// With "-q", "-f", "in.ps" the code becomes the second argument; a list shorter than two gets it
// at the end.
void DistillerArgs::AddCodeBeforeInput(const char* code) {
  const auto at = m_args.size() >= 2 ? m_args.end() - 2 : m_args.end();
  m_args.insert(at, code);
}

std::vector<char*> DistillerArgs::Argv() {
  std::vector<char*> argv;
  argv.reserve(m_args.size() + 1);
  for (std::string& arg : m_args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  return argv;
}

void DistillerArgs::Clear() {
  for (std::vector<std::string>* list : {&m_args, &m_code}) {
    // Emptying the list alone would free the strings without erasing their bytes.
    for (std::string& text : *list) platform::WipeMemory(text.data(), text.size());
    list->clear();
  }
}
