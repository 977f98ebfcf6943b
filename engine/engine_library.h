#pragma once
#include "engine/engine_library_file.h"

#include <ghostscript/iapi.h>

// The engine's entry points that the engine program calls, as bound in the loaded library.
// Only these are required: a library that lacks one of the others is still used.
struct EngineEntryPoints {
  PFN_gsapi_new_instance newInstance = nullptr;
  PFN_gsapi_delete_instance deleteInstance = nullptr;
  PFN_gsapi_set_stdio setStdio = nullptr;
  PFN_gsapi_init_with_args initWithArgs = nullptr;
  PFN_gsapi_run_string runString = nullptr;
  PFN_gsapi_run_file runFile = nullptr;
  PFN_gsapi_exit exit = nullptr;
};

// The engine library, loaded and bound: only the engine program (gridscribe-distil) loads it,
// never the converter itself. Destroying it unloads the library.
class EngineLibrary : public EngineLibraryFile {
 public:
  // Finds and loads the library and binds the entry points it calls, as far as each step
  // succeeds; usable when IsBound(). notify hears "LoadModule failed." when no engine is found.
  explicit EngineLibrary(const EngineNotify& notify = {});

  bool IsBound() const { return m_bound; }
  const EngineEntryPoints& EntryPoints() const { return m_api; }

 private:
  bool ResolveEntryPoints();

  bool m_bound = false;
  EngineEntryPoints m_api;
};
