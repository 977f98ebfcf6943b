#include "settings/option_conflicts.h"

#include "settings/option_params.h"

namespace {

constexpr int32_t kPdf14 = 2;      // "Adobe Acrobat 5.0 (PDF 1.4)"
constexpr int32_t kHighLevel = 1;  // "High (128 Bit)"

}  // namespace

QString SecurityConflict(const OptionParams& options) {
  if (!options.bUseSecurity || options.nLevel != kHighLevel || options.nCompatiblity >= kPdf14) return {};
  return QStringLiteral(
      "\"High (128 Bit)\" encryption needs Adobe Acrobat 5.0 (PDF 1.4) or later.\n"
      "Choose \"Low (40Bit)\" on the Security page, or \"Adobe Acrobat 5.0 (PDF 1.4)\" as the "
      "Compatibility on the PDF format's General page.");
}
