#pragma once
#include "platform/dynamic_library.h"

#include <QString>

// A dynamically loaded engine library and the two paths FindEngine gives for it.
class CModule {
 public:
  CModule() = default;
  virtual ~CModule();  // unloads the library
  CModule(const CModule&) = delete;
  CModule& operator=(const CModule&) = delete;

  // Finds and loads the engine library unless one is loaded already. The outcome is
  // m_hModule. When no engine is found the user is told "LoadModule failed."; a
  // library that does not load leaves m_hModule null without a message.
  void LoadModule();

  platform::LibraryHandle m_hModule = nullptr;
  QString m_strDllPath;  // the engine library file
  QString m_strLibPath;  // the engine's search path; may be empty
};
