#pragma once
#include <QString>

// Loading a shared library at run time by path, and finding names in it.
namespace platform {

using LibraryHandle = void*;

// Loads the library file with all its symbols bound now and kept to itself; null on failure.
LibraryHandle LoadLibraryFile(const QString& path);

// The address of an exported name, or null.
void* FindLibrarySymbol(LibraryHandle library, const char* name);

// Releases one load of the library; a null handle is ignored.
void FreeLibraryFile(LibraryHandle library);

}  // namespace platform
