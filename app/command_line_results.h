#pragma once
#include "convert/workbook_result.h"

#include <QElapsedTimer>
#include <QHash>
#include <QString>

// How a command-line run tells the end of each workbook: as one JSON object per line on
// standard output (--json), as one line per converted workbook (a folder run without -q),
// or not at all. Calls come one at a time (a folder run serializes its workers).
class CommandLineResults {
 public:
  enum class Style { kNone, kLines, kJson };
  explicit CommandLineResults(Style style);

  // The name a result shows for a file the run gave another name (a piped or byte name).
  void ShowAs(const QString& name, const QString& shown);
  // Writes the result of one workbook.
  void Add(const WorkbookResult& result);
  // With --json: one object with the counts and the run's time.
  void Finish();

 private:
  QString Shown(const QString& name) const;

  Style m_style;
  QElapsedTimer m_run;
  QHash<QString, QString> m_shown;
  int m_converted = 0;
  int m_failed = 0;
  int m_skipped = 0;
};
