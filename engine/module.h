#pragma once
#include "engine/engine_notify.h"
#include "platform/dynamic_library.h"

#include <QString>

// A dynamically loaded engine library and the two paths FindEngine gives for it.
class CModule {
 public:
  CModule() = default;
  virtual ~CModule();  // unloads the library
  CModule(const CModule&) = delete;
  CModule& operator=(const CModule&) = delete;

  // Finds and loads the engine library unless one is loaded already. When no engine is
  // found, notify hears "LoadModule failed."; a library that does not load leaves the
  // module unloaded without a notice.
  void LoadModule(const EngineNotify& notify);

  bool IsLoaded() const { return m_hModule != nullptr; }
  const QString& DllPath() const { return m_strDllPath; }  // the engine library file
  const QString& LibPath() const { return m_strLibPath; }  // its search path; may be empty

 protected:
  platform::LibraryHandle m_hModule = nullptr;

 private:
  QString m_strDllPath;
  QString m_strLibPath;
};
