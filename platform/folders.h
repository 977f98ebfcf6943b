#pragma once
#include <QString>

// Folders of this platform that stand in for the Windows special folders.
namespace platform {

QString TempFolder();           // private per-user temporary folder, ends with '/'; "" when refused
QString TempFolderProblem();    // why TempFolder() is refused, naming the folder; "" when usable
QString ExecutablePath();       // full path of the running executable
QString DocumentsFolder();      // the user's documents folder, or ""
QString SystemFolder();         // the printer driver package's system-wide folder
QString PrinterConfigFolder();  // folder of the virtual printer's psprint.conf
QString UserCacheFolder();      // the user's cache folder for the program, created when missing

}  // namespace platform
