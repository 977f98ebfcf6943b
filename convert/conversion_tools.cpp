/*
 * Looks first for the engine and then for the virtual printer, and stops at the first one missing.
 * A missing engine leads to a question that can open the download page, a missing printer to a
 * plain notice. Either way the caller gets a setup error that carries the install command.
 */
#include "convert/conversion_tools.h"

#include "convert/conversion_feedback.h"
#include "convert/download_page.h"
#include "engine/engine_location.h"
#include "platform/printers.h"

namespace {

const QString kCaption = QStringLiteral("Gridscribe Pro");

QString InstallCommandLine() {
  return QStringLiteral("To install it, run: %1").arg(DriverInstallCommand());
}

// What a workbook that cannot be converted says: what is missing and how to install it.
ConversionError MissingPart(const QString& what) {
  // Both places are filled in one pass, so a percent sign inside what, which can carry a
  // configuration problem, is not taken for a placeholder.
  return {ErrorKind::kSetup, QStringLiteral("%1; to install it, run: %2").arg(what, DriverInstallCommand())};
}

ConversionError OfferDriverDownload(ConversionFeedback& feedback) {
  // Which file is at fault, so that a damaged installation can be mended without guessing.
  const QString problem = EngineConfigurationProblem();
  QString text = QStringLiteral(
                     "In order to complete the conversion, please install the Tarnwick Print Driver. \n"
                     "If you have not download it, you can download it free from ") +
                 DownloadSiteName() + QStringLiteral(". \nDo you want to download it now?");
  if (!problem.isEmpty()) text += QStringLiteral("\n\n(%1.)").arg(problem);
  text += QStringLiteral("\n\n") + InstallCommandLine();
  const auto answer = feedback.Ask({QStringLiteral("No Tarnwick Print Driver found"), text,
                                    platform::MessageButtons::YesNo, platform::MessageIcon::Information});
  // Opening the page does not make the engine found in this call, so the error is returned
  // whatever the answer.
  if (answer == platform::MessageAnswer::Yes) feedback.OpenInDesktop(DownloadPageUrl());
  QString missing = QStringLiteral("the Tarnwick Print Driver is not installed");
  if (!problem.isEmpty()) missing += QStringLiteral(" (%1)").arg(problem);
  return MissingPart(missing);
}

}  // namespace

bool FindPrinter(const QString& printerName) {
  for (const QString& printer : platform::ConfiguredPrinters()) {
    if (printer.compare(printerName, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

ConversionError CheckConversionTools(ConversionFeedback& feedback) {
  QString searchPath;
  QString libraryPath;
  // With the engine missing the printer is not looked for, so one call tells of one missing part.
  if (!FindEngine(searchPath, libraryPath)) return OfferDriverDownload(feedback);
  if (!FindPrinter(QString::fromUtf16(kVirtualPrinterName))) {
    feedback.Inform(
        kCaption,
        QStringLiteral("You still have not installed a virtual printer, you need reinstall the program!") +
            QStringLiteral("\n\n") + InstallCommandLine(),
        platform::MessageIcon::Information);
    return MissingPart(QStringLiteral("the virtual printer %1 is not installed")
                           .arg(QString::fromUtf16(kVirtualPrinterName)));
  }
  // An error left at its default means nothing is missing: callers test Failed().
  return {};
}
