#include "batch/up_dialog.h"

#include "ui/dialog_units.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QDialog>
#include <QEventLoop>
#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>

#include <system_error>

// The window of one run. Cancel, Escape and the close box all ask the owner to stop.
class CUPDialog::ProgressWindow : public QDialog {
 public:
  ProgressWindow(QWidget* parent, CUPDialog& owner) : QDialog(parent), m_owner(owner) {
    setObjectName(QStringLiteral("progressWindow"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    const QFontMetrics font(this->font());
    // One line more than the status line alone: what the current workbook is doing (the
    // pages distilled of its total).
    setFixedSize(ui::DialogUnitsToPixels(font, 0, 0, 286, 85).size());

    progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("1014"));
    progress->setRange(0, 100);
    progress->setTextVisible(false);
    progress->setGeometry(ui::DialogUnitsToPixels(font, 0, 40, 285, 15));

    status = new QLabel(QStringLiteral("Static"), this);
    status->setObjectName(QStringLiteral("1015"));
    status->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    status->setGeometry(ui::DialogUnitsToPixels(font, 15, 7, 255, 11));

    detail = new QLabel(this);
    detail->setObjectName(QStringLiteral("1016"));
    detail->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    detail->setGeometry(ui::DialogUnitsToPixels(font, 15, 21, 255, 11));

    cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    cancel->setAutoDefault(false);
    cancel->setGeometry(ui::DialogUnitsToPixels(font, 117, 62, 50, 14));
    connect(cancel, &QPushButton::clicked, &m_owner, &CUPDialog::Terminate);
  }

  void reject() override {
    if (cancel->isEnabled()) m_owner.Terminate();
  }

  QProgressBar* progress;
  QLabel* status;
  QLabel* detail;
  QPushButton* cancel;
  bool closeAllowed = true;

 protected:
  void closeEvent(QCloseEvent* event) override {
    event->ignore();  // the run decides when the window ends
    if (closeAllowed) m_owner.Terminate();
  }

 private:
  CUPDialog& m_owner;
};

CUPDialog::CUPDialog(QWidget* parent, ProgressWorkProc work, void* workParam) : m_parent(parent) {
  m_work.pfnWork = work;
  m_work.pWorkParam = workParam;
}

CUPDialog::~CUPDialog() {
  Cleanup();
}

void CUPDialog::Cleanup() {
  m_work.bStopRequested = true;
  WaitForWorker();
  m_work.bWorking = false;
  m_work.bStopRequested = false;
  m_work.hProgressWnd = nullptr;
}

void CUPDialog::WaitForWorker() {
  if (!m_worker.joinable()) return;
  if (!m_workerEnded && QCoreApplication::instance()) {
    // The worker stops at its next check of bStopRequested; meanwhile the windows repaint,
    // but take no input.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    while (!m_workerEnded) {
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
      QThread::msleep(10);
    }
    QApplication::restoreOverrideCursor();
  }
  m_worker.join();
}

int CUPDialog::DoModal() {
  Cleanup();
  ProgressWindow window(m_parent, *this);
  m_window = &window;
  m_terminating = false;
  const int run = ++m_run;
  if (!m_cancelAllowed) DisableCancel();
  window.status->clear();
  window.progress->setValue(0);
  window.setWindowTitle(m_title.left(255));
  m_work.hProgressWnd = &window;
  int code = kUpThreadFailed;
  try {
    m_workerEnded = false;
    m_worker = std::thread(&CUPDialog::WorkerRoutine, this, run);
    // Not modal: the owner stays able to take a close request (and asks whether to stop
    // the run); the owner keeps its own commands off while the run lasts.
    QEventLoop loop;
    QObject::connect(&window, &QDialog::finished, &loop, &QEventLoop::exit);
    window.show();
    code = loop.exec();
  } catch (const std::system_error&) {
    m_workerEnded = true;
  }
  m_window = nullptr;
  m_work.hProgressWnd = nullptr;
  return code;
}

void CUPDialog::WorkerRoutine(int run) {
  m_work.bWorking = true;
  int code = kUpWorkFailed;
  if (!m_work.bStopRequested) code = m_work.pfnWork(&m_work) ? kUpWorkSucceeded : kUpWorkFailed;
  const bool stopped = m_work.bStopRequested;
  m_work.bWorking = false;
  // After a cancel the window has ended by itself.
  if (!stopped)
    QMetaObject::invokeMethod(
        this, [this, run, code] { WorkDone(run, code); }, Qt::QueuedConnection);
  m_workerEnded = true;
}

void CUPDialog::WorkDone(int run, int code) {
  if (run != m_run || !m_window || m_terminating) return;
  m_window->done(code);
}

void CUPDialog::SetProgress(int position) {
  // What the worker sent before it saw the stop is of no interest any more.
  if (!m_window || m_work.bStopRequested) return;
  m_window->progress->setValue(position);
}

void CUPDialog::SetStatus(const QString& text) {
  if (!m_window || m_work.bStopRequested) return;
  ShowStatus(text);
}

void CUPDialog::SetDetail(const QString& text) {
  if (!m_window || m_work.bStopRequested) return;
  m_window->detail->setText(text);
}

void CUPDialog::ShowStatus(const QString& text) {
  m_window->status->setText(text);
  m_window->status->repaint();
}

void CUPDialog::DisableCancel() {
  if (!m_window) return;
  m_window->cancel->setEnabled(false);
  m_window->closeAllowed = false;
}

void CUPDialog::Terminate() {
  if (!m_window || m_terminating) return;
  m_terminating = true;
  m_work.bStopRequested = true;
  ShowStatus(QStringLiteral("Termination Initiated.."));
  m_window->detail->clear();
  DisableCancel();
  if (m_work.bWorking) {
    WaitWhileWorking(m_delay);
    if (m_work.bWorking) {
      ShowStatus(QStringLiteral("Termination Complete ..Shutting Down !!"));
      WaitWhileWorking(m_delay);
    }
  }
  m_window->done(kUpCancelled);
}

void CUPDialog::WaitWhileWorking(std::chrono::milliseconds limit) {
  const QDeadlineTimer deadline(limit);
  while (m_work.bWorking && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    QThread::msleep(10);
  }
}
