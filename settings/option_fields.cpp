/*
 * Ties each stored option name to its OptionParams member, kind, default and upper bound in one
 * constant table, and converts those members to and from text. Loading, saving, resetting, --set
 * and the options listing all search or walk this table, so they agree on names and ranges. A
 * caller gets a row from FindOptionField or OptionFields and passes it, with the record to read or
 * change, to FieldText or SetFieldFromText. The rows hold member pointers rather than values, so
 * one table serves any record.
 */
#include "settings/option_fields.h"

#include <array>

namespace {

// The null text pointer matters: ResetOptions looks at which of the two member pointers is set to
// decide whether to assign the default or clear a text.
constexpr OptionField Flag(const char* name, int32_t OptionParams::*field, int32_t value) {
  return {name, OptionKind::Flag, field, nullptr, value, 1};
}
// Only the upper bound is given, since SetFieldFromText fixes the lower one at 0. The
// nCompatiblity row, with 2 and 2, defaults to 2 and takes 0, 1 or 2.
constexpr OptionField Number(const char* name, int32_t OptionParams::*field, int32_t value, int32_t maximum) {
  return {name, OptionKind::Number, field, nullptr, value, maximum};
}
// The kind is a parameter because plain and protected texts share the same member type. The two
// zeros are fillers: a text has no range, and a reset clears it.
constexpr OptionField Text(const char* name, QString OptionParams::*field, OptionKind kind) {
  return {name, kind, nullptr, field, 0, 0};
}

// Each row: the name the value is stored under (users' files and --set hold these names, so
// they never change), the member, its default and, for a number, its largest listed value (the
// smallest is 0). nConvertArea is a number by name but kept as a flag.
constexpr std::array kFields{
    Flag("nConvertArea", &OptionParams::convertArea, 0),
    Number("nFolder", &OptionParams::outputFolderChoice, 0, 1),
    Text("strFolder", &OptionParams::outputFolder, OptionKind::Text),
    Flag("bExplorer", &OptionParams::viewConvertedPdf, 0),
    Flag("bFeedBack", &OptionParams::showFeedbackWindow, 0),
    Number("nCompatiblity", &OptionParams::compatibility, 2, 2),
    Number("nAutoRotatePage", &OptionParams::autoRotatePages, 1, 2),
    Number("nSolution", &OptionParams::resolution, 2, 5),
    Number("nPreserveOverprintSettings", &OptionParams::preserveOverprintSettings, 1, 1),
    Number("nColorModel", &OptionParams::colorModel, 0, 2),
    Flag("bColorsCMYKToRGB", &OptionParams::convertCmykImagesToRgb, 0),
    Flag("bColorsPreserveHalftone", &OptionParams::preserveHalftone, 0),
    Flag("bColorsPreserveOverprint", &OptionParams::preserveOverprint, 0),
    Flag("bColorsPreserveTransfer", &OptionParams::preserveTransferFunctions, 0),
    Flag("bCompressText", &OptionParams::compressText, 1),
    Flag("bColorImageCompress", &OptionParams::compressColorImages, 1),
    Number("nColorImageCompressType", &OptionParams::colorImageCompression, 0, 6),
    Flag("bColorImageResample", &OptionParams::resampleColorImages, 0),
    Number("nColorImageResample", &OptionParams::colorImageResampleMethod, 1, 1),
    Number("nColorImageResution", &OptionParams::colorImageResolution, 1, 5),
    Flag("bGreyImageCompress", &OptionParams::compressGreyImages, 1),
    Number("nGreyImageCompressType", &OptionParams::greyImageCompression, 0, 6),
    Flag("bGreyImageResample", &OptionParams::resampleGreyImages, 0),
    Number("nGreyImageResample", &OptionParams::greyImageResampleMethod, 1, 1),
    Number("nGreyImageResution", &OptionParams::greyImageResolution, 1, 5),
    Flag("bMonoImageCompress", &OptionParams::compressMonoImages, 1),
    Number("nMonoImageCompressType", &OptionParams::monoImageCompression, 0, 2),
    Flag("bMonoImageResample", &OptionParams::resampleMonoImages, 0),
    Number("nMonoImageResample", &OptionParams::monoImageResampleMethod, 1, 1),
    Number("nMonoImageResution", &OptionParams::monoImageResolution, 1, 5),
    Flag("bEmbedAllFont", &OptionParams::embedAllFonts, 1),
    Flag("bEmbedPercentFont", &OptionParams::subsetFonts, 1),
    Number("nPercentFont", &OptionParams::subsetPercent, 100, 100),
    Text("strUserPassword", &OptionParams::userPassword, OptionKind::Protected),
    Text("strOwnerPassword", &OptionParams::ownerPassword, OptionKind::Protected),
    Flag("bDisallowPrint", &OptionParams::disallowPrint, 0),
    Flag("bDisallowCopy", &OptionParams::disallowCopy, 1),
    Flag("bDisallowModifyDoc", &OptionParams::disallowModifyDocument, 0),
    Flag("bDisallowModifyComment", &OptionParams::disallowModifyComments, 0),
    Flag("bAllowPrintLow", &OptionParams::allowLowResolutionPrint, 1),
    Flag("bAllowFillForm", &OptionParams::allowFillForms, 1),
    Flag("bAllowScreen", &OptionParams::allowScreenReaders, 1),
    Flag("bAllowAssembly", &OptionParams::allowAssembly, 1),
    Flag("bUseSecurity", &OptionParams::useSecurity, 0),
    Number("nLevel", &OptionParams::encryptionLevel, 1, 2),
    Flag("bPdfA", &OptionParams::pdfA, 0),
    Flag("bSheetBookmarks", &OptionParams::sheetBookmarks, 1),
    Flag("bFitToWidth", &OptionParams::fitToWidth, 0),
    Flag("bSandbox", &OptionParams::sandbox, 1),
    Number("nMemoryLimit", &OptionParams::memoryLimitMiB, 0, 1048576),
};

}  // namespace

// The span looks into the static table, so it stays valid for the whole run. The row order is also
// the order in which fields are saved and listed.
std::span<const OptionField> OptionFields() {
  return kFields;
}

// The result points into the static table, so callers may keep it and must not free it.
const OptionField* FindOptionField(const QString& name) {
  for (const OptionField& field : kFields) {
    if (name == QLatin1StringView(field.name)) return &field;
  }
  return nullptr;
}

// An empty result is kept apart from 0 so that each caller can choose: SetFieldFromText refuses
// the text, while ReadRegBool counts it as 0.
std::optional<int32_t> ReadFlagText(const QString& text) {
  const QString word = text.trimmed().toLower();
  if (word == u"true" || word == u"1" || word == u"yes" || word == u"on") return 1;
  if (word == u"false" || word == u"0" || word == u"no" || word == u"off") return 0;
  return std::nullopt;
}

// The member is assigned only after its text has passed, so a refused value leaves the record as
// it was.
QString SetFieldFromText(const OptionField& field, const QString& text, OptionParams& options) {
  switch (field.kind) {
    case OptionKind::Flag: {
      const std::optional<int32_t> flag = ReadFlagText(text);
      if (!flag) return QStringLiteral("TRUE or FALSE");
      options.*field.number = *flag;
      return {};
    }
    case OptionKind::Number: {
      bool ok = false;
      const int number = text.trimmed().toInt(&ok, 10);
      // A failed toInt gives 0, which would pass the range test, so ok has to be checked as well.
      // With a maximum of 2, "2" is taken while "3", "-1" and "abc" are refused.
      if (!ok || number < 0 || number > field.maximum)
        return QStringLiteral("a number from 0 to %1").arg(field.maximum);
      options.*field.number = number;
      return {};
    }
    case OptionKind::Text:
    case OptionKind::Protected:
      // Texts are kept exactly as given, blanks included. For a password from --set,
      // ApplyOptionSetting has already resolved any '@' form.
      options.*field.text = text;
      return {};
  }
  return {};
}

// A password comes back in clear text, so a caller that prints the result has to mask it, as
// OptionsListing does.
QString FieldText(const OptionField& field, const OptionParams& options) {
  switch (field.kind) {
    case OptionKind::Flag:
      return options.*field.number ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case OptionKind::Number:
      return QString::number(options.*field.number);
    case OptionKind::Text:
    case OptionKind::Protected:
      return options.*field.text;
  }
  return {};
}
