#pragma once
#include <QString>

#include <cstdint>

// Every setting that shapes a conversion. Flags hold 0 or 1. Each member is stored under
// a name of its own (settings/option_fields.cpp pairs them), which users' files and --set use.
struct OptionParams {
  int32_t convertArea = 0;
  int32_t outputFolderChoice = 0;
  QString outputFolder;
  int32_t viewConvertedPdf = 0;
  int32_t showFeedbackWindow = 0;
  int32_t compatibility = 0;
  int32_t autoRotatePages = 0;
  int32_t resolution = 0;
  int32_t preserveOverprintSettings = 0;
  int32_t colorModel = 0;
  int32_t convertCmykImagesToRgb = 0;
  int32_t preserveHalftone = 0;
  int32_t preserveOverprint = 0;
  int32_t preserveTransferFunctions = 0;
  int32_t compressText = 0;
  int32_t compressColorImages = 0;
  int32_t colorImageCompression = 0;
  int32_t resampleColorImages = 0;
  int32_t colorImageResampleMethod = 0;
  int32_t colorImageResolution = 0;
  int32_t compressGreyImages = 0;
  int32_t greyImageCompression = 0;
  int32_t resampleGreyImages = 0;
  int32_t greyImageResampleMethod = 0;
  int32_t greyImageResolution = 0;
  int32_t compressMonoImages = 0;
  int32_t monoImageCompression = 0;
  int32_t resampleMonoImages = 0;
  int32_t monoImageResampleMethod = 0;
  int32_t monoImageResolution = 0;
  int32_t embedAllFonts = 0;
  int32_t subsetFonts = 0;
  int32_t subsetPercent = 0;
  QString userPassword;
  QString ownerPassword;
  int32_t disallowPrint = 0;
  int32_t disallowCopy = 0;
  int32_t disallowModifyDocument = 0;
  int32_t disallowModifyComments = 0;
  int32_t allowLowResolutionPrint = 0;
  int32_t allowFillForms = 0;
  int32_t allowScreenReaders = 0;
  int32_t allowAssembly = 0;
  int32_t useSecurity = 0;
  int32_t encryptionLevel = 0;  // 0 RC4 40-bit, 1 RC4 128-bit, 2 AES 256-bit
  int32_t pdfA = 0;             // PDF/A-2b; never together with security
  int32_t sheetBookmarks = 0;   // a top-level bookmark per printed sheet
  int32_t fitToWidth = 0;       // every sheet printed one page wide
  int32_t sandbox = 0;          // the office and the engine run confined (no network, no other files)
  int32_t memoryLimitMiB = 0;   // MiB each office and engine program may map; 0: from the machine's memory
};

// The one record of the process: empty texts and zeros until LoadOptions runs.
extern OptionParams g_optionParams;
