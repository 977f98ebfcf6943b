#pragma once
#include <QString>

namespace platform {

// A file written so that every failure is seen: each write, the flush to the disk (fsync) and
// the close are checked. The first failure is kept; a disk without room reads "the disk is
// full".
class DurableFile {
 public:
  explicit DurableFile(const QString& path);  // created or emptied, for writing
  ~DurableFile();                             // closes a file that was not finished
  DurableFile(const DurableFile&) = delete;
  DurableFile& operator=(const DurableFile&) = delete;

  bool IsOpen() const { return m_fd >= 0; }
  bool Write(const char* data, qsizetype size);
  // Flushes the file to the disk and closes it; true when every step so far succeeded.
  bool Finish();
  const QString& Error() const { return m_error; }

 private:
  void Fail(int error);

  int m_fd = -1;
  QString m_error;
};

// Flushes a file another writer (the engine) has written to the disk; false, with the
// reason, when that fails: only then do its delayed write errors show.
bool SyncFile(const QString& path, QString& error);

// Copies the file at from into the file at to (created or emptied, never through a link),
// every write and the flush checked; false, with the reason, when anything fails, and then
// the part written is removed.
bool CopyFileDurably(const QString& from, const QString& to, QString& error);

// The text for a failed write: "the disk is full" for a disk (or quota) without room left.
QString WriteErrorText(int error);

// True when the file system that holds path has (almost) no room left for us.
bool HasNoRoomLeft(const QString& path);

}  // namespace platform
