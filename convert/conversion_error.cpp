/*
 * Converts between failure kinds, their stable names and the type names of office errors. The
 * stable names are spelled only in ErrorKindName, and ErrorKindFromName searches by calling it, so
 * the two directions cannot disagree. OfficeErrorKind reads a separate vocabulary, in which
 * several type names share one kind.
 */
#include "convert/conversion_error.h"

#include <utility>

ConversionError Failure(ErrorKind kind, const QString& sentence) {
  // Empty text drops the kind, so a caller can pass on a problem text without testing it first.
  if (sentence.isEmpty()) return {};
  return {kind, sentence};
}

QString ErrorKindName(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::kNone:
      return {};
    case ErrorKind::kBadArguments:
      return QStringLiteral("bad-arguments");
    case ErrorKind::kSourceMissing:
      return QStringLiteral("source-missing");
    case ErrorKind::kNotAWorkbook:
      return QStringLiteral("not-a-workbook");
    case ErrorKind::kPassword:
      return QStringLiteral("password");
    case ErrorKind::kOfficeStart:
      return QStringLiteral("office-start");
    case ErrorKind::kOfficeEnded:
      return QStringLiteral("office-ended");
    case ErrorKind::kTimeout:
      return QStringLiteral("timeout");
    case ErrorKind::kMemory:
      return QStringLiteral("memory");
    case ErrorKind::kStopped:
      return QStringLiteral("stopped");
    case ErrorKind::kDiskFull:
      return QStringLiteral("disk-full");
    case ErrorKind::kEngine:
      return QStringLiteral("engine");
    case ErrorKind::kPrint:
      return QStringLiteral("print");
    case ErrorKind::kVerify:
      return QStringLiteral("verify");
    case ErrorKind::kSecurity:
      return QStringLiteral("security");
    case ErrorKind::kOutput:
      return QStringLiteral("output");
    case ErrorKind::kPdfExists:
      return QStringLiteral("pdf-exists");
    case ErrorKind::kSetup:
      return QStringLiteral("setup");
  }
  // Reached only by a value outside the enum, since each enumerator returns above.
  return QStringLiteral("unknown");
}

ErrorKind OfficeErrorKind(const QString& typeName) {
  static const std::pair<const char*, ErrorKind> kinds[] = {
      {"start", ErrorKind::kOfficeStart},    {"load", ErrorKind::kNotAWorkbook},
      {"partial", ErrorKind::kNotAWorkbook}, {"password", ErrorKind::kPassword},
      {"printer", ErrorKind::kSetup},        {"print", ErrorKind::kPrint},
      {"closed", ErrorKind::kOfficeEnded},   {"terminated", ErrorKind::kOfficeEnded},
      {"timeout", ErrorKind::kTimeout},      {"stopped", ErrorKind::kStopped},
      {"memory", ErrorKind::kMemory},
  };
  for (const auto& [name, kind] : kinds) {
    if (typeName == QLatin1String(name)) return kind;
  }
  // A type name not in the table counts as the office having ended, just like "closed".
  return ErrorKind::kOfficeEnded;
}

ErrorKind ErrorKindFromName(const QString& name) {
  // Relies on kBadArguments and kSetup being the first and last failures in the enum: a kind added
  // after kSetup would not be found. An empty name matches nothing here and falls through to
  // kNone.
  for (int value = int(ErrorKind::kBadArguments); value <= int(ErrorKind::kSetup); ++value) {
    if (ErrorKindName(ErrorKind(value)) == name) return ErrorKind(value);
  }
  return ErrorKind::kNone;
}
