#include "settings/option_fields.h"

#include <array>

namespace {

constexpr OptionField Flag(const char* name, int32_t OptionParams::*field, int32_t value) {
  return {name, OptionKind::Flag, field, nullptr, value, 1};
}
constexpr OptionField Number(const char* name, int32_t OptionParams::*field, int32_t value, int32_t maximum) {
  return {name, OptionKind::Number, field, nullptr, value, maximum};
}
constexpr OptionField Text(const char* name, QString OptionParams::*field, OptionKind kind) {
  return {name, kind, nullptr, field, 0, 0};
}

#define GS_FIELD(kind, name, value) kind(#name, &OptionParams::name, value)
// A number with its default and its largest listed value (the smallest is 0).
#define GS_NUMBER(name, value, maximum) Number(#name, &OptionParams::name, value, maximum)

// nConvertArea is a number by name but kept as a flag.
constexpr std::array kFields{
    GS_FIELD(Flag, nConvertArea, 0),
    GS_NUMBER(nFolder, 0, 1),
    GS_FIELD(Text, strFolder, OptionKind::Text),
    GS_FIELD(Flag, bExplorer, 0),
    GS_FIELD(Flag, bFeedBack, 0),
    GS_NUMBER(nCompatiblity, 2, 2),
    GS_NUMBER(nAutoRotatePage, 1, 2),
    GS_NUMBER(nSolution, 2, 5),
    GS_NUMBER(nPreserveOverprintSettings, 1, 1),
    GS_NUMBER(nColorModel, 0, 2),
    GS_FIELD(Flag, bColorsCMYKToRGB, 0),
    GS_FIELD(Flag, bColorsPreserveHalftone, 0),
    GS_FIELD(Flag, bColorsPreserveOverprint, 0),
    GS_FIELD(Flag, bColorsPreserveTransfer, 0),
    GS_FIELD(Flag, bCompressText, 1),
    GS_FIELD(Flag, bColorImageCompress, 1),
    GS_NUMBER(nColorImageCompressType, 0, 6),
    GS_FIELD(Flag, bColorImageResample, 0),
    GS_NUMBER(nColorImageResample, 1, 1),
    GS_NUMBER(nColorImageResution, 1, 5),
    GS_FIELD(Flag, bGreyImageCompress, 1),
    GS_NUMBER(nGreyImageCompressType, 0, 6),
    GS_FIELD(Flag, bGreyImageResample, 0),
    GS_NUMBER(nGreyImageResample, 1, 1),
    GS_NUMBER(nGreyImageResution, 1, 5),
    GS_FIELD(Flag, bMonoImageCompress, 1),
    GS_NUMBER(nMonoImageCompressType, 0, 2),
    GS_FIELD(Flag, bMonoImageResample, 0),
    GS_NUMBER(nMonoImageResample, 1, 1),
    GS_NUMBER(nMonoImageResution, 1, 5),
    GS_FIELD(Flag, bEmbedAllFont, 1),
    GS_FIELD(Flag, bEmbedPercentFont, 1),
    GS_NUMBER(nPercentFont, 100, 100),
    GS_FIELD(Text, strUserPassword, OptionKind::Protected),
    GS_FIELD(Text, strOwnerPassword, OptionKind::Protected),
    GS_FIELD(Flag, bDisallowPrint, 0),
    GS_FIELD(Flag, bDisallowCopy, 1),
    GS_FIELD(Flag, bDisallowModifyDoc, 0),
    GS_FIELD(Flag, bDisallowModifyComment, 0),
    GS_FIELD(Flag, bAllowPrintLow, 1),
    GS_FIELD(Flag, bAllowFillForm, 1),
    GS_FIELD(Flag, bAllowScreen, 1),
    GS_FIELD(Flag, bAllowAssembly, 1),
    GS_FIELD(Flag, bUseSecurity, 0),
    GS_NUMBER(nLevel, 1, 2),
    GS_FIELD(Flag, bPdfA, 0),
    GS_FIELD(Flag, bSheetBookmarks, 1),
    GS_FIELD(Flag, bFitToWidth, 0),
    GS_FIELD(Flag, bSandbox, 1),
    GS_NUMBER(nMemoryLimit, 0, 1048576),
};

#undef GS_FIELD
#undef GS_NUMBER

}  // namespace

std::span<const OptionField> OptionFields() {
  return kFields;
}

const OptionField* FindOptionField(const QString& name) {
  for (const OptionField& field : kFields) {
    if (name == QLatin1StringView(field.name)) return &field;
  }
  return nullptr;
}

std::optional<int32_t> ReadFlagText(const QString& text) {
  const QString word = text.trimmed().toLower();
  if (word == u"true" || word == u"1" || word == u"yes" || word == u"on") return 1;
  if (word == u"false" || word == u"0" || word == u"no" || word == u"off") return 0;
  return std::nullopt;
}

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
      if (!ok || number < 0 || number > field.maximum)
        return QStringLiteral("a number from 0 to %1").arg(field.maximum);
      options.*field.number = number;
      return {};
    }
    case OptionKind::Text:
    case OptionKind::Protected:
      options.*field.text = text;
      return {};
  }
  return {};
}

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
