#pragma once
#include <QString>
#include <QStringList>

namespace platform {

// The printers the office knows besides its generic one: the sections of the
// printer configuration (psprint.conf) in PrinterConfigFolder().
QStringList ConfiguredPrinters();

}  // namespace platform
