#pragma once
#include "convert/conversion_feedback.h"

#include <QElapsedTimer>
#include <QHash>
#include <QString>

#include <optional>

// How a command-line run tells the end of each workbook: as one JSON object per line on
// standard output (--json), as one line per converted workbook (a folder run without -q),
// or not at all. Calls come one at a time (a folder run serializes its workers).
class CommandLineResults {
 public:
  enum class Style { kNone, kLines, kJson };
  CommandLineResults(Style style, QString userPassword);

  // A workbook is being worked on (its time runs from the first word of it).
  void Begin(const QString& input);
  // Why it failed, for its result.
  void NoteFailure(const QString& input, const QString& reason);
  // The name a result shows for a file the run gave another name (a piped or byte name).
  void ShowAs(const QString& name, const QString& shown);
  // Writes the result of one workbook; the pages are counted in its output unless given.
  void Add(const WorkbookResult& result, std::optional<int> pages = std::nullopt);
  // With --json: one object with the counts and the run's time.
  void Finish();

 private:
  QString Shown(const QString& name) const;

  Style m_style;
  QString m_userPassword;
  QElapsedTimer m_run;
  QHash<QString, QElapsedTimer> m_begun;
  QHash<QString, QString> m_reasons;
  QHash<QString, QString> m_shown;
  int m_converted = 0;
  int m_failed = 0;
  int m_skipped = 0;
};
