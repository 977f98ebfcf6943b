#pragma once
#include "platform/message_request.h"

#include "convert/workbook_result.h"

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

  // Where the window and the command line present things differently, the feedback
  // decides; the defaults are the window's.

  // The office could not be started: a message with the error's source and text. The
  // command line writes one line and reports through its exit code.
  virtual void ReportStartFailure(const QString& source, const QString& message) {
    QString text = source.isEmpty() ? QString() : source + QStringLiteral(" - ");
    text += message.isEmpty() ? QStringLiteral("unknown error") : message;
    Inform(QStringLiteral("gridscribe"), text, platform::MessageIcon::Exclamation);
  }
  // May the existing PDF be replaced? Asked only when -r was not given. A PDF kept by the
  // user's own No needs no reason; the command line never replaces without -r and says so.
  virtual bool ConfirmReplace(const QString& pdfPath, QString& keptReason) {
    (void)keptReason;
    const auto answer =
        Ask({QStringLiteral("Gridscribe Pro"), QStringLiteral("Do you want to replace the file: ") + pdfPath,
             platform::MessageButtons::YesNoAll, platform::MessageIcon::None});
    return platform::IsYes(answer);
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
  // Something the user should know about a workbook that is no failure (its PDF got
  // another name): the command line writes a line; the window tells such things itself.
  virtual void ReportNote(const QString& workbookPath, const QString& note) {
    (void)workbookPath;
    (void)note;
  }
  // From now on the workbook (or PDF) name is shown as shown: a stand-in for a name Qt
  // cannot use is never shown in its place.
  virtual void ShowAs(const QString& name, const QString& shown) {
    (void)name;
    (void)shown;
  }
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
