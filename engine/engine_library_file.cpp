/*
 * Owns one loaded engine library: FindEngine supplies the paths, Load opens the file and the
 * destructor releases it.
 */
#include "engine/engine_library_file.h"

#include "engine/engine_location.h"

EngineLibraryFile::~EngineLibraryFile() {
  platform::FreeLibraryFile(m_library);
  m_library = nullptr;
}

void EngineLibraryFile::Load(const EngineNotify& notify) {
  if (m_library) return;
  if (!FindEngine(m_libPath, m_dllPath)) {
    Notify(notify, {QStringLiteral("gridscribe"), QStringLiteral("LoadModule failed."),
                    platform::MessageButtons::Ok, platform::MessageIcon::Exclamation});
    return;
  }
  // A null result lets a later Load try again.
  m_library = platform::LoadLibraryFile(m_dllPath);
}
