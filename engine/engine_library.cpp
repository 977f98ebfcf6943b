/*
 * Binds the engine's functions at run time. The constructor has the base class load the library,
 * then looks up each entry point by name.
 */
#include "engine/engine_library.h"

namespace {

template <typename Function>
bool Resolve(platform::LibraryHandle library, const char* name, Function& slot) {
  void* symbol = platform::FindLibrarySymbol(library, name);
  if (!symbol) return false;
  // The cast takes its type from the slot alone, so name and slot must belong together.
  slot = reinterpret_cast<Function>(symbol);
  return true;
}

}  // namespace

EngineLibrary::EngineLibrary(const EngineNotify& notify) {
  Load(notify);
  // With no library loaded, nothing is looked up and the object stays unbound.
  m_bound = m_library && ResolveEntryPoints();
}

// Stops at the first missing name: an engine without every entry point it calls is not used.
bool EngineLibrary::ResolveEntryPoints() {
  const platform::LibraryHandle library = m_library;
  EngineEntryPoints& a = m_api;
  return Resolve(library, "gsapi_new_instance", a.newInstance) &&
         Resolve(library, "gsapi_delete_instance", a.deleteInstance) &&
         Resolve(library, "gsapi_set_stdio", a.setStdio) &&
         Resolve(library, "gsapi_init_with_args", a.initWithArgs) &&
         Resolve(library, "gsapi_run_string", a.runString) && Resolve(library, "gsapi_run_file", a.runFile) &&
         Resolve(library, "gsapi_exit", a.exit);
}
