#pragma once
#include "platform/child_start.h"
#include "platform/confinement.h"
#include "platform/message_channel.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace platform {

// A helper program of our own, started with exec in a process group of its own. It inherits
// no descriptor of ours but the one end of its message channel, which it finds as descriptor
// kChildChannelFd (standard input, output and error are /dev/null), and the environment with
// the given variables set. The helper is expected to end as soon as the channel closes, which
// happens when this object or this whole process ends, however it ends.
class ChildProgram {
 public:
  static constexpr int kChildChannelFd = ChildStart::kChannelFd;
  using Environment = std::vector<std::pair<QByteArray, QByteArray>>;

  ChildProgram() = default;
  ~ChildProgram();  // closes the channel, then kills and reaps what is left
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;

  // False, with errorText set, when the program cannot be started. The program runs as the
  // confinement says (see ConfinedCommand).
  bool Start(const QString& program, const QStringList& arguments, const Environment& environment,
             const Confinement& confinement = Confinement::None());
  bool IsRunning();  // started and not yet ended
  qint64 Pid() const { return m_pid; }
  MessageChannel& Channel() { return m_channel; }

  // Kills the whole process group at once and reaps the program.
  void Kill();
  // Closes the channel and gives the program up to graceMs to end by itself, then kills it.
  void End(int graceMs);

  const QString& ErrorText() const { return m_errorText; }

 private:
  void Reap();

  int m_pid = -1;
  MessageChannel m_channel;
  QString m_errorText;
};

// True while a process with that id exists (also when it belongs to another user).
bool ProcessExists(qint64 pid);

}  // namespace platform
