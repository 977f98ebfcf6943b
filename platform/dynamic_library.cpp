/*
 * Wraps the dlfcn calls with checks for empty paths and null handles.
 */
#include "platform/dynamic_library.h"

#include <QFile>

#include <dlfcn.h>

namespace platform {

LibraryHandle LoadLibraryFile(const QString& path) {
  if (path.isEmpty()) return nullptr;  // dlopen("") would give the program itself
  return dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
}

void* FindLibrarySymbol(LibraryHandle library, const char* name) {
  // In glibc a null handle is RTLD_DEFAULT: dlsym would search the whole program instead.
  if (!library) return nullptr;
  return dlsym(library, name);
}

void FreeLibraryFile(LibraryHandle library) {
  if (library) dlclose(library);
}

}  // namespace platform
