#pragma once
#include "service/service_settings.h"

#include <QString>
#include <QStringList>

// `gridscribe serve ...` read whole: the settings, or the one line that refuses an
// argument, or a request for help.
struct ServeArguments {
  ServiceSettings settings;
  QString error;      // "" when every argument was taken
  bool help = false;  // --help
};

// Reads the arguments after "serve" (element 0 is the program, element 1 "serve").
ServeArguments ReadServeArguments(const QStringList& arguments);

// What `gridscribe serve --help` prints.
QString ServeHelp();
