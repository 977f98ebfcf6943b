#pragma once
#include "platform/message_request.h"

#include <QString>

#include <atomic>
#include <optional>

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

  // The workbook needs a password: problem says whether none or a wrong one was given.
  // Gives the password the user typed, or nothing when nobody can answer or the user gave
  // up (the workbook then fails).
  virtual std::optional<QString> AskPassword(const QString& workbookPath, const QString& problem) {
    (void)workbookPath;
    (void)problem;
    return std::nullopt;
  }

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
  // as the phase (a window also moves its progress bar with it).
  virtual void ReportPagesDone(const QString& workbookPath, int done, int total) {
    SetPhase(workbookPath, total > 0 ? QStringLiteral("Distilling page %1 of %2").arg(done).arg(total)
                                     : QStringLiteral("Distilling page %1").arg(done));
  }

  // Convenience for a message with only an OK button.
  void Inform(const QString& caption, const QString& text, platform::MessageIcon icon) {
    Ask({caption, text, platform::MessageButtons::Ok, icon});
  }
};
