#include "settings/option_fields.h"

#include <array>

namespace {

constexpr OptionField Flag(const char* name, int32_t OptionParams::*field, int32_t value) {
  return {name, OptionKind::Flag, field, nullptr, value};
}
constexpr OptionField Number(const char* name, int32_t OptionParams::*field, int32_t value) {
  return {name, OptionKind::Number, field, nullptr, value};
}
constexpr OptionField Text(const char* name, QString OptionParams::*field, OptionKind kind) {
  return {name, kind, nullptr, field, 0};
}

#define GS_FIELD(kind, name, value) kind(#name, &OptionParams::name, value)

// nConvertArea is a number by name but kept as a flag.
constexpr std::array kFields{
    GS_FIELD(Flag, nConvertArea, 0),
    GS_FIELD(Number, nFolder, 0),
    GS_FIELD(Text, strFolder, OptionKind::Text),
    GS_FIELD(Flag, bExplorer, 0),
    GS_FIELD(Flag, bFeedBack, 0),
    GS_FIELD(Number, nCompatiblity, 2),
    GS_FIELD(Number, nAutoRotatePage, 1),
    GS_FIELD(Number, nSolution, 2),
    GS_FIELD(Number, nPreserveOverprintSettings, 1),
    GS_FIELD(Number, nColorModel, 0),
    GS_FIELD(Flag, bColorsCMYKToRGB, 0),
    GS_FIELD(Flag, bColorsPreserveHalftone, 0),
    GS_FIELD(Flag, bColorsPreserveOverprint, 0),
    GS_FIELD(Flag, bColorsPreserveTransfer, 0),
    GS_FIELD(Flag, bCompressText, 1),
    GS_FIELD(Flag, bColorImageCompress, 1),
    GS_FIELD(Number, nColorImageCompressType, 0),
    GS_FIELD(Flag, bColorImageResample, 0),
    GS_FIELD(Number, nColorImageResample, 1),
    GS_FIELD(Number, nColorImageResution, 1),
    GS_FIELD(Flag, bGreyImageCompress, 1),
    GS_FIELD(Number, nGreyImageCompressType, 0),
    GS_FIELD(Flag, bGreyImageResample, 0),
    GS_FIELD(Number, nGreyImageResample, 1),
    GS_FIELD(Number, nGreyImageResution, 1),
    GS_FIELD(Flag, bMonoImageCompress, 1),
    GS_FIELD(Number, nMonoImageCompressType, 0),
    GS_FIELD(Flag, bMonoImageResample, 0),
    GS_FIELD(Number, nMonoImageResample, 1),
    GS_FIELD(Number, nMonoImageResution, 1),
    GS_FIELD(Flag, bEmbedAllFont, 1),
    GS_FIELD(Flag, bEmbedPercentFont, 1),
    GS_FIELD(Number, nPercentFont, 100),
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
    GS_FIELD(Number, nLevel, 1),
    GS_FIELD(Flag, bPdfA, 0),
    GS_FIELD(Flag, bSheetBookmarks, 1),
    GS_FIELD(Flag, bFitToWidth, 0),
};

#undef GS_FIELD

}  // namespace

std::span<const OptionField> OptionFields() {
  return kFields;
}
