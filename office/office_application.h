#pragma once
#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

// The spreadsheet application: an office process of our own, started headless and driven
// over its remote API. Nothing of that API shows here, so the rest of the program never
// includes it. Every call is bounded: a call that runs out of time ends the office.
namespace office {

class OfficeSession;

// An error raised by the office (its exception's type name and message) or by this layer:
// "start" (the office did not start or answer), "load" (nothing loaded), "partial" (the office
// read only part of the file), "password" (the
// workbook is protected and no or a wrong password was given), "printer" (the
// office does not know the printer), "closed" (the workbook is closed), "timeout" (a call
// ran out of time; the office was ended), "stopped" (a stop was requested during a call;
// the office was ended), "terminated" (the office is gone).
class OfficeError : public std::runtime_error {
 public:
  OfficeError(QString typeName, QString message);
  QString typeName() const { return typeName_; }
  QString message() const { return message_; }

 private:
  QString typeName_;
  QString message_;
};

// The office asked for a password: none was given ("the workbook is protected by a
// password"), or the one given does not open it ("wrong password").
OfficeError PasswordError(const QString& givenPassword);
bool IsPasswordError(const OfficeError& error);

// How long the office may take: to start and answer, for one call, for printing one
// document (counted from the last growth of the job file, so a big workbook may print for
// as long as it keeps writing), and to end after being asked to.
struct OfficeLimits {
  std::chrono::milliseconds start{60000};
  std::chrono::milliseconds call{300000};
  std::chrono::milliseconds print{600000};
  std::chrono::milliseconds quit{15000};
  // Set when the run was asked to stop: an office still starting is ended at once.
  const std::atomic<bool>* stop = nullptr;
  // The office runs confined (no network, none of the user's files but its own folders and
  // the workbook's copy, a private /tmp); false runs it as the user, for machines where no
  // namespace can be made.
  bool confined = true;
  // What the office may map, in bytes; 0: no bound.
  std::uint64_t memoryLimitBytes = 0;
};

// An import filter as the office's filter configuration describes it.
struct OfficeFilter {
  QString name;             // "Calc MS Excel 2007 VBA XML"
  QString type;             // the file type it reads, "calc_MS_Excel_2007_VBA"
  QString documentService;  // the kind of document it makes, "com.sun.star.sheet.SpreadsheetDocument"
};

// One document loaded by the office. Destroying it only lets go of it; Close closes it.
class OfficeWorkbook {
 public:
  ~OfficeWorkbook();
  OfficeWorkbook(const OfficeWorkbook&) = delete;
  OfficeWorkbook& operator=(const OfficeWorkbook&) = delete;

  // The import filter the office chose for the file.
  QString FilterName() const;
  // That filter with its type and document service; the last two are empty when the
  // office's filter configuration does not know the name.
  OfficeFilter Filter() const;
  // Prints to the named printer, redirected into psPath. pages: "" for all, else "From-To".
  // Returns once the office has written the file.
  void PrintOut(const QString& printerName, const QString& psPath, const QString& pages);
  // The number of pages printing the whole document gives.
  int PageCount() const;
  // The sheets that print, in page order, each with the pages it prints on.
  struct PrintedSheet {
    QString name;
    int firstPage = 0;  // of the whole printed document, counted from 1
    int pages = 0;
  };
  std::vector<PrintedSheet> PrintedSheets() const;
  // Has every sheet print one page wide and as many pages tall as needed. Changes only the
  // loaded document, which is never saved.
  void FitSheetsToPageWidth();
  // Marks the document unmodified, so closing it cannot ask to save.
  void SetSaved();
  // Closes the document without saving; nothing happens when it is already closed.
  void Close();

 private:
  friend class OfficeWorkbooks;
  struct Impl;
  explicit OfficeWorkbook(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// The office's document loader.
class OfficeWorkbooks {
 public:
  ~OfficeWorkbooks();
  OfficeWorkbooks(const OfficeWorkbooks&) = delete;
  OfficeWorkbooks& operator=(const OfficeWorkbooks&) = delete;

  // Loads the file hidden and read-only, with no macro run, nothing outside the file read
  // and nobody asked anything; password opens a protected workbook (it goes to the office
  // over the private connection only). Throws OfficeError when nothing loads: "password"
  // when the workbook needs a password and none or a wrong one was given.
  std::unique_ptr<OfficeWorkbook> Open(const QString& path, const QString& password = QString());

 private:
  friend class OfficeApplication;
  explicit OfficeWorkbooks(std::shared_ptr<OfficeSession> session);
  std::shared_ptr<OfficeSession> session_;
};

// One office process, started by Create and ended by Quit or the destructor at the latest;
// it is also ended when its object's watchdog thread ends with a crash of the program.
// Offices that run at the same time take different slots, each slot a private profile of
// its own (offices sharing a profile would hand work to each other). Use an application and
// its workbooks from one thread at a time.
class OfficeApplication {
 public:
  // Starts the office on the profile of the slot (0, 1, ...) and connects to it; throws
  // OfficeError. whileStarting is done once the office process runs, while it initialises.
  // Readies this process's side of the office's remote API. Create does it when needed;
  // a run that starts offices on several threads calls it first, while it has one thread,
  // because readying it changes the process environment.
  static void PrepareRuntime();
  static std::unique_ptr<OfficeApplication> Create(const OfficeLimits& limits = {}, int slot = 0,
                                                   const std::function<void()>& whileStarting = {});
  ~OfficeApplication();
  OfficeApplication(const OfficeApplication&) = delete;
  OfficeApplication& operator=(const OfficeApplication&) = delete;

  std::unique_ptr<OfficeWorkbooks> Workbooks();
  // Asks the office to end, waits a bounded time, then ends its whole process group.
  // Never throws; a second call does nothing.
  void Quit();
  bool IsRunning() const;
  // From now on a call in progress ends at once, the office being ended, when *stop is set
  // (OfficeError "stopped"). Null removes the flag.
  void SetStopFlag(const std::atomic<bool>* stop);
  // The office's process group (its leader's process id); 0 before it started.
  long ProcessGroupId() const;

 private:
  explicit OfficeApplication(std::shared_ptr<OfficeSession> session);
  std::shared_ptr<OfficeSession> session_;
};

}  // namespace office
