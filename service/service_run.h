#pragma once
#include <QStringList>

// `gridscribe serve ...`: reads its arguments, keeps the offices warm and answers requests
// until SIGINT or SIGTERM. Then it takes no new request, lets running conversions finish
// within --stop-grace (and stops them past it), ends every office and engine program and
// gives 0. Bad arguments give 253, an address that cannot be bound or options that cannot
// be read 254.
int RunService(const QStringList& arguments);

// Whether a command line asks for the service ("serve" as its first argument).
bool WantsService(const QStringList& arguments);
