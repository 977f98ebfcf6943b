/*
 * Shows a run's progress and turns the ways of cancelling it into a single stop request. The owner
 * feeds the setters until RequestStop latches m_stopping, after which they drop what arrives and
 * the stop messages stay visible. Neither Cancel, Escape nor the close box hides the window;
 * Finish does, so the owner must call it after a stop too.
 */
#include "batch/progress_window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// How long a stop may take before the window says the run is being shut down.
constexpr int kStillStoppingMs = 500;

QLabel* NewLine(QWidget* parent, const char* id) {
  auto* line = new QLabel(parent);
  line->setObjectName(QString::fromLatin1(id));
  line->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  // A long workbook name is cut, never widens the window past the screen.
  line->setMinimumWidth(1);
  line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  return line;
}

}  // namespace

ProgressWindow::ProgressWindow(QWidget* parent)
    : QDialog(parent),
      m_progress(new QProgressBar(this)),
      m_status(NewLine(this, "1015")),
      m_detail(NewLine(this, "1016")),
      m_cancel(new QPushButton(QStringLiteral("&Cancel"), this)),
      m_stillStopping(new QTimer(this)) {
  setObjectName(QStringLiteral("progressWindow"));
  setWindowTitle(QStringLiteral("Converting .."));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  m_progress->setObjectName(QStringLiteral("1014"));
  m_progress->setRange(0, 100);
  m_progress->setTextVisible(false);
  m_cancel->setObjectName(QStringLiteral("2"));
  // Otherwise a dialog button can become the default one, and Enter would stop the run.
  m_cancel->setAutoDefault(false);
  connect(m_cancel, &QPushButton::clicked, this, &ProgressWindow::RequestStop);
  m_stillStopping->setSingleShot(true);
  m_stillStopping->setInterval(kStillStoppingMs);
  connect(m_stillStopping, &QTimer::timeout, this,
          [this] { m_status->setText(QStringLiteral("Termination Complete ..Shutting Down !!")); });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_status);
  layout->addWidget(m_detail);
  layout->addWidget(m_progress);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_cancel);
  buttons->addStretch();
  layout->addLayout(buttons);
  // The larger value wins per dimension: a minimum hint of 300 x 160 gives 430 x 160.
  resize(QSize(430, 140).expandedTo(minimumSizeHint()));
}

// What the run sent before it saw the stop is of no interest any more.
void ProgressWindow::SetProgress(int percent) {
  if (!m_stopping) m_progress->setValue(percent);
}

void ProgressWindow::SetStatus(const QString& text) {
  if (!m_stopping) m_status->setText(text);
}

void ProgressWindow::SetDetail(const QString& text) {
  if (!m_stopping) m_detail->setText(text);
}

void ProgressWindow::Finish() {
  m_finished = true;
  // A timeout still pending would otherwise change the status text after the end.
  m_stillStopping->stop();
  // Calls done() directly, because reject() here only asks for a stop.
  done(QDialog::Accepted);
}

void ProgressWindow::reject() {
  RequestStop();
}

void ProgressWindow::closeEvent(QCloseEvent* event) {
  event->ignore();  // the run decides when the window ends
  RequestStop();
}

void ProgressWindow::RequestStop() {
  if (m_stopping || m_finished) return;
  // Set before the signal goes out, so a slot that reports progress or asks again changes nothing.
  m_stopping = true;
  m_status->setText(QStringLiteral("Termination Initiated.."));
  m_detail->clear();
  m_cancel->setEnabled(false);
  // Started before the signal: a slot that calls Finish() at once still finds the timer to stop.
  m_stillStopping->start();
  emit stopRequested();
}
