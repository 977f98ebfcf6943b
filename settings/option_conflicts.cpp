#include "settings/option_conflicts.h"

#include "settings/option_params.h"

namespace {

constexpr int32_t kPdf14 = 2;      // "Adobe Acrobat 5.0 (PDF 1.4)"
constexpr int32_t kHighLevel = 1;  // "High (128 Bit)"
constexpr int32_t kAesLevel = 2;   // "AES (256 Bit)"

}  // namespace

QString SecurityConflict(const OptionParams& options) {
  if (!options.useSecurity || options.compatibility >= kPdf14) return {};
  // AES-256 (revision 6) makes a PDF 1.7 whatever was chosen: an older version is refused
  // rather than quietly overridden.
  if (options.encryptionLevel == kHighLevel)
    return QStringLiteral("\"High (128 Bit)\" encryption needs Adobe Acrobat 5.0 (PDF 1.4) or later.");
  if (options.encryptionLevel == kAesLevel)
    return QStringLiteral(
        "\"AES (256 Bit)\" encryption makes a PDF 1.7 and needs Adobe Acrobat 5.0 (PDF 1.4) as the "
        "Compatibility.");
  return {};
}

QString SecurityConflictAdvice(const OptionParams& options) {
  const QString conflict = SecurityConflict(options);
  if (conflict.isEmpty()) return {};
  return conflict +
         QStringLiteral(
             "\nChoose \"Low (40Bit)\" on the Security page, or \"Adobe Acrobat 5.0 (PDF 1.4)\" as "
             "the Compatibility on the PDF format's General page.");
}
