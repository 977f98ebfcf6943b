#pragma once
#include "engine/module.h"

#include <ghostscript/iapi.h>

#include <QString>

#include <atomic>
#include <string>
#include <vector>

// Set while an engine instance made by a CAPI exists: at most one per process.
extern std::atomic<bool> g_bEngineInstance;

// The engine's published API, bound at run time in the library CModule loads, with
// one engine instance whose standard input and output are swallowed: nothing the
// engine prints reaches the user. One CAPI serves one conversion; destroying it ends
// the instance and unloads the library, so no engine state outlives a conversion.
class CAPI : public CModule {
 public:
  // Loads the library, binds all thirteen entry points and creates the instance, as
  // far as each step succeeds; usable for a run when m_pInstance is not null.
  CAPI();
  ~CAPI() override;

  void AddArg(const char* literal);    // appends a copy unless empty
  void AddArgW(const QString& text);   // appends the UTF-8 text unless empty
  void AddCodeW(const QString& text);  // the same, to the PostScript code list

  // Points m_argc/m_argv at m_args as it stands.
  void SetArgv();

  // Runs the engine once over m_argv and ends the run with gsapi_exit: the PDF
  // device completes its file only then. Gives the engine's result (0 or the quit
  // code -101 for success); gs_error_Fatal when there is no instance.
  int RunEngine();

  // Empties both lists and m_argv, wiping the texts first: they may hold passwords.
  void ClearArgs();

  void* m_pInstance = nullptr;
  bool m_bReady = false;  // the output callbacks are installed; gsapi_exit is due
  std::vector<std::string> m_args;
  std::vector<std::string> m_code;
  int m_argc = 0;
  std::vector<char*> m_argv;

  PFN_gsapi_new_instance m_pfnNewInstance = nullptr;
  PFN_gsapi_delete_instance m_pfnDeleteInstance = nullptr;
  PFN_gsapi_set_stdio m_pfnSetStdio = nullptr;
  PFN_gsapi_set_poll m_pfnSetPoll = nullptr;
  PFN_gsapi_set_display_callback m_pfnSetDisplayCallback = nullptr;
  PFN_gsapi_init_with_args m_pfnInitWithArgs = nullptr;
  PFN_gsapi_run_string_begin m_pfnRunStringBegin = nullptr;
  PFN_gsapi_run_string_continue m_pfnRunStringContinue = nullptr;
  PFN_gsapi_run_string_end m_pfnRunStringEnd = nullptr;
  PFN_gsapi_run_string_with_length m_pfnRunStringWithLength = nullptr;
  PFN_gsapi_run_string m_pfnRunString = nullptr;
  PFN_gsapi_run_file m_pfnRunFile = nullptr;
  PFN_gsapi_exit m_pfnExit = nullptr;

 private:
  bool ResolveEntryPoints();
  void CreateInstance();

  bool m_bHoldsEngineFlag = false;
};
