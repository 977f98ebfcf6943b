#pragma once
#include <QByteArray>
#include <QString>

namespace platform {

// An exclusive claim on a file about to be written, so that runs that would write it at
// the same time agree on one writer: a flock on a hidden file beside it (".<name>.claim"),
// made on claiming and removed when the claim ends. A claim file that a killed run left
// holds no lock: the next claim takes it over and removes it in turn.
class FileClaim {
 public:
  enum class State {
    Claimed,
    Busy,         // another process (or claim of this one) holds it
    Unavailable,  // no claim file can be made there (the write itself will tell why)
  };

  explicit FileClaim(const QString& path);  // a name of any bytes
  ~FileClaim();
  FileClaim(const FileClaim&) = delete;
  FileClaim& operator=(const FileClaim&) = delete;

  State Result() const { return m_state; }

 private:
  State TryClaim();

  QByteArray m_claimPath;
  int m_fd = -1;
  State m_state = State::Unavailable;
};

}  // namespace platform
