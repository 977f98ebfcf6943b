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

// Stops at the first missing name: an engine without its whole API is not used.
bool EngineLibrary::ResolveEntryPoints() {
  const platform::LibraryHandle library = m_hModule;
  EngineEntryPoints& a = m_api;
  return Resolve(library, "gsapi_new_instance", a.m_pfnNewInstance) &&
         Resolve(library, "gsapi_delete_instance", a.m_pfnDeleteInstance) &&
         Resolve(library, "gsapi_set_stdio", a.m_pfnSetStdio) &&
         Resolve(library, "gsapi_set_poll", a.m_pfnSetPoll) &&
         Resolve(library, "gsapi_set_display_callback", a.m_pfnSetDisplayCallback) &&
         Resolve(library, "gsapi_init_with_args", a.m_pfnInitWithArgs) &&
         Resolve(library, "gsapi_run_string_begin", a.m_pfnRunStringBegin) &&
         Resolve(library, "gsapi_run_string_continue", a.m_pfnRunStringContinue) &&
         Resolve(library, "gsapi_run_string_end", a.m_pfnRunStringEnd) &&
         Resolve(library, "gsapi_run_string_with_length", a.m_pfnRunStringWithLength) &&
         Resolve(library, "gsapi_run_string", a.m_pfnRunString) &&
         Resolve(library, "gsapi_run_file", a.m_pfnRunFile) && Resolve(library, "gsapi_exit", a.m_pfnExit);
}
