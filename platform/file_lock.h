#pragma once
#include <QString>

namespace platform {

// An exclusive flock on "<name>.lock" in the user's cache folder (beside the private office
// profiles), held while the object lives. The kernel releases it when the process ends, so
// a crash never leaves anything locked.
class FileLock {
 public:
  FileLock() = default;
  ~FileLock();
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Takes the lock without waiting; the result holds nothing when another process (or
  // another object of this one) holds it, or when the lock file cannot be made: problem
  // then says what could not be created, and stays empty when the lock is merely taken.
  static FileLock TryTake(const QString& name, QString* problem = nullptr);
  // Takes the lock, waiting up to limitMs for another holder to let it go; holds nothing
  // when the time ran out or the lock file cannot be made.
  static FileLock TakeWithin(const QString& name, int limitMs);
  bool IsHeld() const { return m_fd >= 0; }
  // Keeps the lock until the process ends.
  void KeepForLife() { m_fd = -1; }

 private:
  explicit FileLock(int fd) : m_fd(fd) {}
  int m_fd = -1;
};

}  // namespace platform
