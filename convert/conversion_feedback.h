#pragma once
#include "platform/message_request.h"

#include <QString>

#include <atomic>

// How one workbook of a run ended: converted into output, failed (the reason was reported
// with ReportFailure), or skipped (its PDF exists and was kept).
struct WorkbookResult {
  enum class Status { kConverted, kFailed, kSkipped };
  QString input;
  QString output;
  Status status = Status::kFailed;
};

// What the conversion core has to tell or ask the user, and the progress of a batch.
// The command line answers on standard error with the safe answer; the windows show
// it on the GUI thread. Every call may come from a worker thread and never blocks on a
// window that might be waiting for that worker.
class ConversionFeedback {
 public:
  virtual ~ConversionFeedback() = default;

  // Shows a message and gives the user's answer (the safe answer when nobody can give one,
  // or when the run was asked to stop meanwhile).
  virtual platform::MessageAnswer Ask(const platform::MessageRequest& request) = 0;
  // One workbook failed, and why (the command line prints it; the window shows "Failed").
  virtual void ReportFailure(const QString& workbookPath, const QString& reason) = 0;

  // Where the window and the command line present things differently, the feedback
  // decides; the defaults are the window's.

  // The office could not be started: a message with the error's source and text. The
  // command line writes one line and reports through its exit code.
  virtual void ReportStartFailure(const QString& source, const QString& message) {
    QString text = source.isEmpty() ? QString() : source + QStringLiteral(" - ");
    text += message.isEmpty() ? QStringLiteral("unknown error") : message;
    Inform(QStringLiteral("gridscribe"), text, platform::MessageIcon::Exclamation);
  }
  // May the existing PDF be replaced? Asked only when -r was not given; the command line
  // never replaces without it.
  virtual bool ConfirmReplace(const QString& pdfPath) {
    const auto answer =
        Ask({QStringLiteral("Gridscribe Pro"), QStringLiteral("Do you want to replace the file: ") + pdfPath,
             platform::MessageButtons::YesNo, platform::MessageIcon::None});
    return answer == platform::MessageAnswer::Yes;
  }
  // The PDF cannot be replaced (in use, read-only, no regular file): the window says so in
  // a message; the command line's failure line says it already.
  virtual void ReportPdfInUse(const QString& pdfPath) {
    (void)pdfPath;
    Inform(QStringLiteral("gridscribe"),
           QStringLiteral("The file you are converting into is currently in use. Please try again later."),
           platform::MessageIcon::Information);
  }

  // One workbook of a command-line run has ended (the window shows it in its list).
  virtual void ReportResult(const WorkbookResult& result) { (void)result; }

  // What the conversion of one workbook is doing now ("Opening", "Printing", "Distilling").
  virtual void SetPhase(const QString& workbookPath, const QString& phase) {
    (void)workbookPath;
    (void)phase;
  }
  // A batch's progress in percent and its status text.
  virtual void SetProgress(int percent) { (void)percent; }
  virtual void SetStatus(const QString& text) { (void)text; }
  // Opens a folder or a web page with the desktop (the output folder after a batch, the
  // driver download page), on the thread that may do so.
  virtual void OpenInDesktop(const QString& pathOrUrl) { (void)pathOrUrl; }

  // Set when the user asked the run to stop; the office and the engine watch it. Null
  // when nothing can ask for a stop.
  virtual const std::atomic<bool>* StopFlag() const { return nullptr; }
  bool StopRequested() const {
    const std::atomic<bool>* stop = StopFlag();
    return stop && stop->load();
  }

  // The engine has distilled done of the workbook's total pages (total 0: not known); shown
  // as the phase.
  void ReportPagesDone(const QString& workbookPath, int done, int total) {
    SetPhase(workbookPath, total > 0 ? QStringLiteral("Distilling page %1 of %2").arg(done).arg(total)
                                     : QStringLiteral("Distilling page %1").arg(done));
  }

  // Convenience for a message with only an OK button.
  void Inform(const QString& caption, const QString& text, platform::MessageIcon icon) {
    Ask({caption, text, platform::MessageButtons::Ok, icon});
  }
};
