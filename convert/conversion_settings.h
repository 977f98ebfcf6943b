#pragma once
#include "convert/folder_shard.h"
#include "settings/option_params.h"

#include <chrono>
#include <cstdint>

// Everything that shapes one run of conversions, read once at the edge (start-up or the
// start of a batch) from the process-wide records and passed down. A copy: the options
// dialog may change the records while a worker converts.
struct ConversionSettings {
  OptionParams options;
  int32_t firstPage = 0;         // -f; 0 with lastPage 100000 means every page
  int32_t lastPage = 100000;     // -l
  bool replaceExisting = false;  // -r: replace an existing PDF without asking
  // The office has no more work after this workbook: it is ended while the engine distils.
  bool quitOfficeAfterPrint = false;
  // --timeout: how long one workbook may take, office and engine together; 0 for no bound
  // beyond the office's and the engine's own.
  std::chrono::seconds workbookTimeout{0};
  // --shard: the share of a folder run this run converts.
  FolderShard shard;
  // Set when the stored passwords could not be read: a conversion with security then fails
  // with this reason rather than writing an unprotected PDF.
  QString securityProblem;
  // Opens workbooks protected by a password (--password-file); empty: none given.
  QString openPassword;
  // How many offices this run keeps at once: they share the machine's memory.
  int officesAtOnce = 1;
};
