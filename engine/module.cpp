/*
 * Keeps one engine library loaded for the object's lifetime, using the paths FindEngine gives.
 */
#include "engine/module.h"

#include "engine/engine_location.h"

CModule::~CModule() {
  platform::FreeLibraryFile(m_hModule);
  m_hModule = nullptr;
}

void CModule::LoadModule(const EngineNotify& notify) {
  // Repeated calls keep the first library and its paths.
  if (m_hModule) return;
  if (!FindEngine(m_strLibPath, m_strDllPath)) {
    Notify(notify, {QStringLiteral("gridscribe"), QStringLiteral("LoadModule failed."),
                    platform::MessageButtons::Ok, platform::MessageIcon::Exclamation});
    return;
  }
  m_hModule = platform::LoadLibraryFile(m_strDllPath);
}
