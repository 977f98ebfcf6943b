#pragma once
#include <QByteArray>
#include <QString>

#include <cstdio>
#include <mutex>

class QDate;
class QDateTime;

// The conversion log: one time-stamped line per conversion attempt, appended to a
// UTF-8 text file. Lines are written whole under a lock, so the worker thread and the
// main thread never interleave them, and each is flushed at once so that a crash
// loses none. A file that cannot be opened disables the log silently.
class LogFile {
 public:
  LogFile();   // no file until Open or SetFileName
  ~LogFile();  // closing banner, then close
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  // A name that does not start with '/' is taken relative to the program's folder.
  // Missing folders are created when the first attempt to open fails.
  void Open(const QString& name);
  // Switches files: nothing happens for the name already in use; otherwise the open
  // file gets the closing banner and is closed before the new one is opened.
  void SetFileName(const QString& name);
  // Appends one line; the message is taken as it is, whatever characters it holds.
  void Write(const QString& message);

  bool IsOpen() const;
  QString FileName() const { return m_name; }
  QString Path() const { return m_path; }

  // One line of the file: "yyyy/MM/dd hh:mm:ss:zzz \t<message>\n" in UTF-8.
  static QByteArray FormatLine(const QDateTime& when, const QString& message);

 private:
  void OpenLocked(const QString& name);
  void CloseLocked();

  std::FILE* m_file = nullptr;
  mutable std::mutex m_lock;
  QString m_name;
  QString m_path;
};

// Where the daily logs live: $XDG_STATE_HOME/gridscribepro/log/ (by default
// ~/.local/state/gridscribepro/log/), which survives a logout. Without a home the
// result is relative and so lands below the program's folder.
QString LogFolder();
// The day's log file in LogFolder(): log_YYYYMMDD.txt.
QString DailyLogPath(const QDate& date);
