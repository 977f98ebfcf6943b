#include "engine/engine_api.h"

#include <ghostscript/gserrors.h>
#include <sodium.h>

std::atomic<bool> g_bEngineInstance{false};

namespace {

int GSDLLCALL SwallowInput(void*, char*, int) {
  return 0;  // end of input
}

int GSDLLCALL SwallowOutput(void*, const char*, int length) {
  return length;  // reported as written, and dropped
}

template <typename Function>
bool Resolve(platform::LibraryHandle library, const char* name, Function& slot) {
  void* symbol = platform::FindLibrarySymbol(library, name);
  if (!symbol) return false;
  slot = reinterpret_cast<Function>(symbol);
  return true;
}

}  // namespace

CAPI::CAPI() {
  bool expected = false;
  if (!g_bEngineInstance.compare_exchange_strong(expected, true)) return;  // another holder
  m_bHoldsEngineFlag = true;
  CreateInstance();
  if (m_pInstance) return;
  g_bEngineInstance = false;
  m_bHoldsEngineFlag = false;
}

void CAPI::CreateInstance() {
  LoadModule();
  if (!m_hModule || !ResolveEntryPoints()) return;
  m_pfnNewInstance(&m_pInstance, nullptr);
  if (!m_pInstance) return;
  m_bReady = m_pfnSetStdio(m_pInstance, SwallowInput, SwallowOutput, SwallowOutput) == 0;
}

// Stops at the first missing name: an engine without its whole API is not used.
bool CAPI::ResolveEntryPoints() {
  const platform::LibraryHandle library = m_hModule;
  return Resolve(library, "gsapi_new_instance", m_pfnNewInstance) &&
         Resolve(library, "gsapi_delete_instance", m_pfnDeleteInstance) &&
         Resolve(library, "gsapi_set_stdio", m_pfnSetStdio) &&
         Resolve(library, "gsapi_set_poll", m_pfnSetPoll) &&
         Resolve(library, "gsapi_set_display_callback", m_pfnSetDisplayCallback) &&
         Resolve(library, "gsapi_init_with_args", m_pfnInitWithArgs) &&
         Resolve(library, "gsapi_run_string_begin", m_pfnRunStringBegin) &&
         Resolve(library, "gsapi_run_string_continue", m_pfnRunStringContinue) &&
         Resolve(library, "gsapi_run_string_end", m_pfnRunStringEnd) &&
         Resolve(library, "gsapi_run_string_with_length", m_pfnRunStringWithLength) &&
         Resolve(library, "gsapi_run_string", m_pfnRunString) &&
         Resolve(library, "gsapi_run_file", m_pfnRunFile) &&
         Resolve(library, "gsapi_exit", m_pfnExit);
}

CAPI::~CAPI() {
  if (m_bReady && m_pfnExit) m_pfnExit(m_pInstance);
  if (m_pInstance && m_pfnDeleteInstance) m_pfnDeleteInstance(m_pInstance);
  m_pInstance = nullptr;
  if (m_bHoldsEngineFlag) g_bEngineInstance = false;
  ClearArgs();
}

void CAPI::AddArg(const char* literal) {
  if (literal && *literal) m_args.emplace_back(literal);
}

void CAPI::AddArgW(const QString& text) {
  if (!text.isEmpty()) m_args.push_back(text.toStdString());
}

void CAPI::AddCodeW(const QString& text) {
  if (!text.isEmpty()) m_code.push_back(text.toStdString());
}

void CAPI::SetArgv() {
  m_argv.clear();
  for (std::string& arg : m_args) m_argv.push_back(arg.data());
  m_argv.push_back(nullptr);  // as a C argument vector ends
  m_argc = static_cast<int>(m_args.size());
}

int CAPI::RunEngine() {
  if (!m_pInstance) return gs_error_Fatal;
  int code = m_pfnInitWithArgs(m_pInstance, m_argc, m_argv.data());
  const int exitCode = m_pfnExit(m_pInstance);
  m_bReady = false;  // the exit call is done
  if (code == 0 || code == gs_error_Quit) code = exitCode;
  return code;
}

void CAPI::ClearArgs() {
  for (std::vector<std::string>* list : {&m_args, &m_code}) {
    for (std::string& text : *list) sodium_memzero(text.data(), text.size());
    list->clear();
  }
  m_argv.clear();
  m_argc = 0;
}
