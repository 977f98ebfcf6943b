#pragma once
#include <QString>

// Folder and file helpers. Paths use '/', and every result is a new string.
// None of them shows a message.

QString FolderOfPath(const QString& path);  // text before the last '/' ("/" for the root), or ""
QString GetProgramFolder();                 // folder of the running executable, no trailing '/'
QString DataFolder();                       // folder holding help/: the program's, or ../share/gridscribe
QString DataFolderFor(const QString& programFolder);  // the same, for a program in that folder
QString GetTempFolder();                       // private per-user temporary folder with trailing '/', or ""
QString PrivateFolderProblem();                // why GetTempFolder() gives "", naming the folder
QString GetDocumentsFolder();                  // the user's documents folder, or ""
QString GetSystemFolder();                     // the printer driver package's folder, no trailing '/'
bool FileExists(const QString& path);          // true when the file can be opened for reading
bool IsFolderWritable(const QString& folder);  // true when a new file can be created there
QString AddTrailingBackslash(const QString& folder);  // exactly one separator ('/') at the end
