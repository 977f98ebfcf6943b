/*
 * Turns the run's options into the limits its helper programs get, and words the two failures that
 * can follow from them: confinement that this machine cannot provide, and a workbook that outgrows
 * its memory.
 */
#include "convert/helper_confinement.h"

namespace {

constexpr std::uint64_t kMebibyte = 1024ull * 1024;

}  // namespace

platform::Confinement HelperConfinement(const ConversionSettings& settings) {
  platform::Confinement confinement;
  confinement.confined = settings.options.sandbox != 0;
  // Zero or a negative limit selects the default, which depends on how many offices run at once;
  // 512 gives 536870912 bytes.
  confinement.memoryLimitBytes = settings.options.memoryLimitMiB > 0
                                     ? static_cast<std::uint64_t>(settings.options.memoryLimitMiB) * kMebibyte
                                     : platform::DefaultMemoryLimitBytes(settings.officesAtOnce);
  return confinement;
}

QString ConfinementFailure(const platform::Confinement& confinement) {
  // An unconfined run never asks whether the machine can confine.
  if (!confinement.confined) return {};
  const QString problem = platform::ConfinementProblem();
  if (problem.isEmpty()) return {};
  return QStringLiteral(
             "the office cannot run confined on this machine (%1); --no-sandbox, or the option "
             "bSandbox=FALSE, converts without confinement")
      .arg(problem);
}

QString MemoryFailure(std::uint64_t limitBytes) {
  return QStringLiteral(
             "the workbook needs more than %1 MiB of memory (--memory-limit, or the option "
             "nMemoryLimit, raises the bound)")
      .arg(limitBytes / kMebibyte);
}
