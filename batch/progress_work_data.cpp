/*
 * Passes progress and status from the work to its window by invoking OnSetProgress and OnSetStatus
 * by name, so the window must declare both invokable with exactly these argument types. Once the
 * window is gone or a stop is requested, calls are dropped silently.
 */
#include "batch/progress_work_data.h"

#include <QMetaObject>
#include <QThread>

namespace {

bool CanSend(const ProgressWorkData& work) {
  return !work.hProgressWnd.isNull() && !work.bStopRequested;
}

// A worker thread waits until the window's thread has handled the call.
Qt::ConnectionType SendConnection(const QObject* window) {
  // A blocking queued call to the caller's own thread would deadlock, hence the direct one.
  return window->thread() == QThread::currentThread() ? Qt::DirectConnection
                                                      : Qt::BlockingQueuedConnection;
}

}  // namespace

void SendProgress(ProgressWorkData& work, int position) {
  if (!CanSend(work)) return;
  QWidget* window = work.hProgressWnd.data();
  QMetaObject::invokeMethod(window, "OnSetProgress", SendConnection(window), Q_ARG(int, position));
}

void SendStatus(ProgressWorkData& work, const QString& text) {
  if (!CanSend(work)) return;
  QWidget* window = work.hProgressWnd.data();
  QMetaObject::invokeMethod(window, "OnSetStatus", SendConnection(window), Q_ARG(QString, text));
}
