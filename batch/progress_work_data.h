#pragma once
#include <QPointer>
#include <QWidget>

#include <atomic>

struct ProgressWorkData;
using ProgressWorkProc = bool (*)(ProgressWorkData* work);

// What the progress window shares with its worker thread and the work procedure. The
// worker reads only the atomic flags and its parameter; the window pointer belongs to the
// GUI thread, and progress reaches the window through queued signals.
struct ProgressWorkData {
  QPointer<QWidget> hProgressWnd;  // set while the progress window is up (GUI thread only)
  void* pWorkParam = nullptr;      // argument of the work procedure
  std::atomic<bool> bWorking{false};
  std::atomic<bool> bStopRequested{false};
  ProgressWorkProc pfnWork = nullptr;
};
