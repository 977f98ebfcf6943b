#pragma once
#include <QString>

// What kind of failure ended a conversion. Scripts read its name (--json's "error"), the
// command line's exit code is derived from it, and the sentence says the rest.
enum class ErrorKind {
  kNone,
  kBadArguments,   // the request cannot be met as given: pages that do not exist, options that clash
  kSourceMissing,  // the workbook does not exist or cannot be read
  kNotAWorkbook,   // not a workbook the office reads whole: empty, another kind of file, damaged
  kPassword,       // protected by a password, and none or a wrong one was given
  kOfficeStart,    // the office did not start or answer, or no slot was free
  kOfficeEnded,    // the office ended while it worked on the workbook
  kTimeout,        // the workbook took longer than it may
  kMemory,         // the workbook needs more memory than a helper may map
  kStopped,        // a stop was requested
  kDiskFull,       // the disk is full
  kEngine,         // the engine could not distil the print job
  kPrint,          // the office printed nothing
  kVerify,         // the written PDF is not whole or lacks pages
  kSecurity,       // the PDF's protection cannot be applied
  kOutput,         // the PDF cannot be written or replaced where it goes
  kPdfExists,      // the PDF exists and may not be replaced
  kSetup,          // something the program needs is missing: the office, the engine, a folder
};

// One failure: its kind and the sentence that tells it. kNone is success.
struct ConversionError {
  ErrorKind kind = ErrorKind::kNone;
  QString sentence;

  bool Failed() const { return kind != ErrorKind::kNone; }
};

// The failure of that kind with that sentence; an empty sentence means success.
ConversionError Failure(ErrorKind kind, const QString& sentence);

// The stable name of a kind, as --json writes it: "" for kNone, else e.g. "password",
// "timeout", "disk-full".
QString ErrorKindName(ErrorKind kind);

// The kind of a failed office call, from the type name the office layer gives it.
ErrorKind OfficeErrorKind(const QString& typeName);

// The kind whose name that is (as ErrorKindName gives it); kNone for no kind's name.
ErrorKind ErrorKindFromName(const QString& name);
