/*
 * Validates the --timeout and --shard texts, then turns them into settings. CheckRunSwitches has
 * to pass first: ApplyRunSwitches parses the same globals again but reports nothing, so a bad
 * timeout would be set as 0 seconds.
 */
#include "app/run_switches.h"

#include "app/command_line_args.h"
#include "app/command_usage.h"
#include "app/exit_codes.h"
#include "convert/conversion_settings.h"
#include "convert/folder_shard.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

// A day is more than any workbook takes; a larger number is more likely a slip.
constexpr int kMaxTimeoutSeconds = 86400;

// Whole seconds from 1 to a day; 0 for anything else.
int TimeoutSeconds(const QString& text) {
  // Six digits at most keep toInt from overflowing, and signs or fractions do not match. "86400"
  // is accepted, while "86401" matches but exceeds the limit and gives 0.
  static const QRegularExpression digits(QStringLiteral("^[0-9]{1,6}$"));
  if (!digits.match(text).hasMatch()) return 0;
  const int seconds = text.toInt();
  return seconds <= kMaxTimeoutSeconds ? seconds : 0;
}

std::optional<int> Refuse(const QString& problem) {
  WriteToChannel(QStringLiteral("gridscribe: %1\n").arg(problem), UsageChannel::Error);
  return kExitBadArguments;
}

}  // namespace

std::optional<int> CheckRunSwitches() {
  // Null alone means not given, so an empty but non-null text is refused.
  if (!g_szTimeout.isNull() && TimeoutSeconds(g_szTimeout) == 0)
    return Refuse(QStringLiteral("--timeout takes whole seconds from 1 to %1, not \"%2\"")
                      .arg(kMaxTimeoutSeconds)
                      .arg(g_szTimeout));
  if (g_szShard.isNull()) return std::nullopt;
  if (!ParseFolderShard(g_szShard))
    return Refuse(QStringLiteral("--shard takes I/N with 0 <= I < N (this run's share of N), not \"%1\"")
                      .arg(g_szShard));
  const QFileInfo input(g_szInput);
  // A path that does not exist passes; only an existing non-folder is refused here.
  if (input.exists() && !input.isDir())
    return Refuse(QStringLiteral("--shard splits a folder run: %1 is no folder").arg(g_szInput));
  return std::nullopt;
}

void ApplyRunSwitches(ConversionSettings& settings) {
  if (!g_szTimeout.isNull()) settings.workbookTimeout = std::chrono::seconds(TimeoutSeconds(g_szTimeout));
  if (const auto shard = ParseFolderShard(g_szShard)) settings.shard = *shard;
}
