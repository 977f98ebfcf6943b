#include "engine/engine_library.h"

namespace {

template <typename Function>
bool Resolve(platform::LibraryHandle library, const char* name, Function& slot) {
  void* symbol = platform::FindLibrarySymbol(library, name);
  if (!symbol) return false;
  slot = reinterpret_cast<Function>(symbol);
  return true;
}

}  // namespace

EngineLibrary::EngineLibrary(const EngineNotify& notify) {
  LoadModule(notify);
  m_bBound = m_hModule && ResolveEntryPoints();
}

// Stops at the first missing name: an engine without every entry point it calls is not used.
bool EngineLibrary::ResolveEntryPoints() {
  const platform::LibraryHandle library = m_hModule;
  EngineEntryPoints& a = m_api;
  return Resolve(library, "gsapi_new_instance", a.m_pfnNewInstance) &&
         Resolve(library, "gsapi_delete_instance", a.m_pfnDeleteInstance) &&
         Resolve(library, "gsapi_set_stdio", a.m_pfnSetStdio) &&
         Resolve(library, "gsapi_init_with_args", a.m_pfnInitWithArgs) &&
         Resolve(library, "gsapi_run_string", a.m_pfnRunString) &&
         Resolve(library, "gsapi_run_file", a.m_pfnRunFile) && Resolve(library, "gsapi_exit", a.m_pfnExit);
}
