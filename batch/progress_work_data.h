#pragma once
#include <QPointer>
#include <QString>
#include <QWidget>

#include <atomic>

struct ProgressWorkData;
using ProgressWorkProc = bool (*)(ProgressWorkData* work);

// What the progress window shares with its worker thread and the work procedure.
// The progress window offers the slots OnSetProgress(int) and OnSetStatus(QString).
struct ProgressWorkData {
  QPointer<QWidget> hProgressWnd;  // set while the progress window is up
  void* pWorkParam = nullptr;      // argument of the work procedure
  std::atomic<bool> bWorking{false};
  std::atomic<bool> bStopRequested{false};
  ProgressWorkProc pfnWork = nullptr;
};

// UPM_SET_PROGRESS and UPM_SET_STATUS: sent (the caller waits) to the progress
// window while it is still a window and no stop was requested.
void SendProgress(ProgressWorkData& work, int position);
void SendStatus(ProgressWorkData& work, const QString& text);
