#pragma once
#include <QString>

#include <cstdint>

// Every setting that shapes a conversion. Flags hold 0 or 1. The field names are
// also the value names in the settings store.
struct OptionParams {
  int32_t nConvertArea = 0;
  int32_t nFolder = 0;
  QString strFolder;
  int32_t bExplorer = 0;
  int32_t bFeedBack = 0;
  int32_t nCompatiblity = 0;
  int32_t nAutoRotatePage = 0;
  int32_t nSolution = 0;
  int32_t nPreserveOverprintSettings = 0;
  int32_t nColorModel = 0;
  int32_t bColorsCMYKToRGB = 0;
  int32_t bColorsPreserveHalftone = 0;
  int32_t bColorsPreserveOverprint = 0;
  int32_t bColorsPreserveTransfer = 0;
  int32_t bCompressText = 0;
  int32_t bColorImageCompress = 0;
  int32_t nColorImageCompressType = 0;
  int32_t bColorImageResample = 0;
  int32_t nColorImageResample = 0;
  int32_t nColorImageResution = 0;
  int32_t bGreyImageCompress = 0;
  int32_t nGreyImageCompressType = 0;
  int32_t bGreyImageResample = 0;
  int32_t nGreyImageResample = 0;
  int32_t nGreyImageResution = 0;
  int32_t bMonoImageCompress = 0;
  int32_t nMonoImageCompressType = 0;
  int32_t bMonoImageResample = 0;
  int32_t nMonoImageResample = 0;
  int32_t nMonoImageResution = 0;
  int32_t bEmbedAllFont = 0;
  int32_t bEmbedPercentFont = 0;
  int32_t nPercentFont = 0;
  QString strUserPassword;
  QString strOwnerPassword;
  int32_t bDisallowPrint = 0;
  int32_t bDisallowCopy = 0;
  int32_t bDisallowModifyDoc = 0;
  int32_t bDisallowModifyComment = 0;
  int32_t bAllowPrintLow = 0;
  int32_t bAllowFillForm = 0;
  int32_t bAllowScreen = 0;
  int32_t bAllowAssembly = 0;
  int32_t bUseSecurity = 0;
  int32_t nLevel = 0;           // 0 RC4 40-bit, 1 RC4 128-bit, 2 AES 256-bit
  int32_t bPdfA = 0;            // PDF/A-2b; never together with security
  int32_t bSheetBookmarks = 0;  // a top-level bookmark per printed sheet
  int32_t bFitToWidth = 0;      // every sheet printed one page wide
  int32_t bSandbox = 0;         // the office and the engine run confined (no network, no other files)
  int32_t nMemoryLimit = 0;     // MiB each office and engine program may map; 0: from the machine's memory
};

// The one record of the process: empty texts and zeros until LoadOptions runs.
extern OptionParams g_optionParams;
