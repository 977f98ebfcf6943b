#pragma once
#include "engine/engine_notify.h"
#include "platform/dynamic_library.h"

#include <QString>

// A dynamically loaded engine library and the two paths FindEngine gives for it.
class EngineLibraryFile {
 public:
  EngineLibraryFile() = default;
  virtual ~EngineLibraryFile();  // unloads the library
  EngineLibraryFile(const EngineLibraryFile&) = delete;
  EngineLibraryFile& operator=(const EngineLibraryFile&) = delete;

  // Finds and loads the engine library unless one is loaded already. When no engine is
  // found, notify hears "LoadModule failed."; a library that does not load leaves the
  // module unloaded without a notice.
  void Load(const EngineNotify& notify);

  bool IsLoaded() const { return m_library != nullptr; }
  const QString& DllPath() const { return m_dllPath; }  // the engine library file
  const QString& LibPath() const { return m_libPath; }  // its search path; may be empty

 protected:
  platform::LibraryHandle m_library = nullptr;

 private:
  QString m_dllPath;
  QString m_libPath;
};
