#pragma once
#include "convert/conversion_feedback.h"

// The command line's side of a conversion: messages go through the message function
// (standard error and the safe answer without a display), and each failure is one
// standard-error line that names the workbook and the reason.
class CommandLineFeedback : public ConversionFeedback {
 public:
  platform::MessageAnswer Ask(const platform::MessageRequest& request) override;
  void ReportFailure(const QString& workbookPath, const QString& reason) override;
  void OpenInDesktop(const QString& pathOrUrl) override;
};
