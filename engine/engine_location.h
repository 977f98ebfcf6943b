#pragma once
#include <QString>

#include <cstdint>
#include <vector>

// Finding the PostScript engine (the Ghostscript library): its library file and its
// search path (the folders of its resources and fonts). Nothing here shows a message.
//
// First the driver package's prnconf.ini in the system folder ([PRNCONFDriver] DLL,
// LIB); then the settings of installed engine editions: each edition is a settings
// file named after it ("GPL Ghostscript.conf"), each installed version a group in it
// ("9.05"), holding GS_DLL and GS_LIB. Versions are listed from the system's files;
// a value is taken from the user's file before the system's.

// Gives true and sets both outputs when an engine was found; on false neither changes.
bool FindEngine(QString& searchPath, QString& libraryPath);

// Why the driver package's prnconf.ini gives no engine, naming the file: missing,
// unreadable, without its DLL entry or naming a library that is not there. Empty when
// it gives one.
QString EngineConfigurationProblem();

// The search among installed editions: the highest version of all editions, at least
// 5.50, whose GS_DLL and GS_LIB are each taken from the first edition that has them.
bool FindEngineInRegistry(QString& searchPath, QString& libraryPath);

// The version numbers (major * 100 + two digits after the point) of all editions.
std::vector<int32_t> ListEngineVersions();

// Reads valueName of that edition and version (as "%d.%02d"), user file first.
bool QueryEngineValue(int32_t version, const QString& edition, const QString& valueName, QString& value);
