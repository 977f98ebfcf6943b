#pragma once
#include <QString>

// Where the user is sent to get the printer driver package. Both are installation
// settings ([Download] SiteName, Url in gridscribe.ini beside the program); by default
// the program's own help page on installing the engine and the printer.
QString DownloadSiteName();
QString DownloadPageUrl();
// The command that installs the driver configuration: the package's own set-up when the
// program runs from its package, the source checkout's set-up otherwise.
QString DriverInstallCommand();
