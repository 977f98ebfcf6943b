#pragma once
#include <QObject>
#include <QStringList>

class QLocalServer;

// How a second start of the program reaches the window already running: through a local
// socket in the user's private temporary folder (mode 0700, so only the same user can
// connect). The running window listens; a second start sends the workbooks it was given
// (possibly none) and ends. The window then comes to the front with them in its list.
class WindowChannel : public QObject {
  Q_OBJECT

 public:
  explicit WindowChannel(QObject* parent = nullptr);

  // Starts listening; false when the socket cannot be made (a second start then finds
  // no window and says so).
  bool Listen();

  // From a second start: hands the paths to the running window. False when no window
  // answered within a few seconds.
  static bool SendToRunningWindow(const QStringList& paths);

 signals:
  // A second start asked for the window, with these workbooks.
  void windowRequested(const QStringList& paths);

 private:
  void OnConnection();

  QLocalServer* m_server;
};
