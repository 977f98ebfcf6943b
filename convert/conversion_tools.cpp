#include "convert/conversion_tools.h"

#include "convert/conversion_feedback.h"
#include "convert/download_page.h"
#include "engine/engine_location.h"
#include "platform/printers.h"

namespace {

const QString kCaption = QStringLiteral("Gridscribe Pro");

void OfferDriverDownload(ConversionFeedback& feedback) {
  QString text = QStringLiteral(
                     "In order to complete the conversion, please install the Tarnwick Print Driver. \n"
                     "If you have not download it, you can download it free from ") +
                 DownloadSiteName() + QStringLiteral(". \nDo you want to download it now?");
  // Which file is at fault, so that a damaged installation can be mended without guessing.
  if (const QString problem = EngineConfigurationProblem(); !problem.isEmpty())
    text += QStringLiteral("\n\n(%1.)").arg(problem);
  const auto answer = feedback.Ask({QStringLiteral("No Tarnwick Print Driver found"), text,
                                    platform::MessageButtons::YesNo, platform::MessageIcon::Information});
  if (answer == platform::MessageAnswer::Yes) feedback.OpenInDesktop(DownloadPageUrl());
}

}  // namespace

bool FindPrinter(const QString& printerName) {
  for (const QString& printer : platform::ConfiguredPrinters()) {
    if (printer.compare(printerName, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

bool CheckConversionTools(ConversionFeedback& feedback) {
  QString searchPath;
  QString libraryPath;
  if (!FindEngine(searchPath, libraryPath)) {
    OfferDriverDownload(feedback);
    return false;
  }
  if (!FindPrinter(QString::fromUtf16(kVirtualPrinterName))) {
    feedback.Inform(
        kCaption,
        QStringLiteral("You still have not installed a virtual printer, you need reinstall the program!"),
        platform::MessageIcon::Information);
    return false;
  }
  return true;
}
