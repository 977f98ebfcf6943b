/*
 * Takes a request from its received private file to a finished answer. Convert applies the
 * request's fields to a copy of the settings, gives the file the extension of its kind and hands
 * over to ConvertWith, which borrows an office from the pool, runs the conversion, gives the
 * office back and reads the PDF. Refusals before a conversion go through Refuse and are counted by
 * kind; failures after one go through Failed, once CountConversion has been called. Requests on
 * several threads share the constant settings, an atomic sequence number and the set of running
 * feedbacks, which m_mutex guards.
 */
#include "service/conversion_service.h"

#include "convert/office_worker.h"
#include "convert/workbook_content.h"
#include "convert/workbook_conversion.h"
#include "platform/child_program.h"
#include "platform/paths.h"
#include "service/error_answer.h"
#include "service/office_pool.h"
#include "service/service_feedback.h"
#include "service/service_metrics.h"
#include "support/log_file.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <unistd.h>

namespace {

// How long a client is asked to wait before trying again when every office is busy.
constexpr int kRetryAfterSeconds = 5;

// Removes the request's private files on every way out.
class PrivateFiles {
 public:
  PrivateFiles() = default;
  PrivateFiles(const PrivateFiles&) = delete;
  PrivateFiles& operator=(const PrivateFiles&) = delete;
  ~PrivateFiles() {
    for (const QString& file : m_files) QFile::remove(file);
  }
  // Returns the name so that a file can be registered in the same expression that names it, before
  // it exists. Removing a name that was never created, or was renamed away, just fails quietly.
  QString Add(const QString& file) {
    m_files << file;
    return file;
  }

 private:
  QStringList m_files;
};

// Keeps a running conversion's feedback where StopRunning finds it.
class RunningEntry {
 public:
  // The feedback must outlive this entry, because the set holds a bare pointer to it until the
  // destructor erases it.
  RunningEntry(std::mutex& mutex, std::set<ServiceFeedback*>& running, ServiceFeedback& feedback)
      : m_mutex(mutex), m_running(running), m_feedback(feedback) {
    std::lock_guard lock(m_mutex);
    m_running.insert(&m_feedback);
  }
  ~RunningEntry() {
    std::lock_guard lock(m_mutex);
    m_running.erase(&m_feedback);
  }
  RunningEntry(const RunningEntry&) = delete;
  RunningEntry& operator=(const RunningEntry&) = delete;

 private:
  std::mutex& m_mutex;
  std::set<ServiceFeedback*>& m_running;
  ServiceFeedback& m_feedback;
};

// An unreadable file and an empty one both give an empty string; ConvertWith treats either as a
// failed output.
std::string ReadWhole(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}

}  // namespace

ConversionService::ConversionService(const ServiceSettings& service, const ConversionSettings& settings,
                                     OfficePool& pool, ServiceMetrics& metrics)
    : m_service(service), m_settings(settings), m_pool(pool), m_metrics(metrics) {}

// Relies on the names NewPrivateName builds: for "serve-812-3" the captured group is 812, the
// process id. Files of a process that still exists are kept, which includes this one and other
// services sharing the folder.
void ConversionService::RemoveFilesOfEndedServices() {
  const QString folder = GetTempFolder();
  if (folder.isEmpty()) return;
  static const QRegularExpression name(QStringLiteral("^serve-([0-9]+)-"));
  for (const QString& file :
       QDir(folder).entryList({QStringLiteral("serve-*")}, QDir::Files | QDir::Hidden)) {
    const QRegularExpressionMatch match = name.match(file);
    if (match.hasMatch() && !platform::ProcessExists(match.captured(1).toLongLong()))
      QFile::remove(folder + file);
  }
}

QString ConversionService::NewPrivateName() {
  const QString folder = GetTempFolder();
  if (folder.isEmpty()) return {};
  // The folder is joined without a separator, so it has to end in one. The process id keeps
  // services apart, and the atomic increment keeps concurrent requests apart: process 812 gets
  // serve-812-1, then serve-812-2.
  return folder + QStringLiteral("serve-%1-%2").arg(static_cast<long long>(getpid())).arg(++m_sequence);
}

ServiceAnswer ConversionService::Refuse(int status, const QString& kind, const QString& reason,
                                        int retryAfterSeconds) {
  m_metrics.CountRefusal(kind);
  ServiceAnswer answer;
  answer.status = status;
  answer.body = ErrorBody(kind, reason);
  answer.retryAfterSeconds = retryAfterSeconds;
  return answer;
}

// A reason names the request's workbook as the client knows it, never by its private name.
ServiceAnswer ConversionService::Failed(ErrorKind kind, const QString& reason,
                                        const IncomingWorkbook& workbook) {
  // For a private name serve-812-3 and a shown name sales.xlsx, a reason naming
  // "/tmp/a/serve-812-3.xlsx" comes out naming "sales.xlsx". Nothing is counted here, unlike in
  // Refuse.
  QString shown = reason;
  const QString privateName = workbook.file.mid(workbook.file.lastIndexOf(u'/') + 1);
  // The private name with whatever folder precedes it (the office's copy lies in its slot).
  shown.replace(QRegularExpression(QStringLiteral("[^\\s\"']*") + QRegularExpression::escape(privateName) +
                                   QStringLiteral("(\\.xlsx?|\\.pdf)?")),
                workbook.shownName);
  ServiceAnswer answer;
  answer.status = HttpStatusOf(kind);
  answer.body = ErrorBody(ErrorKindName(kind), shown);
  return answer;
}

ServiceAnswer ConversionService::Convert(const IncomingWorkbook& incoming) {
  // Destroyed only after ConvertWith has returned, when the PDF's bytes are already in the answer.
  // From here on the request's files belong to this object, so the caller need not remove them.
  PrivateFiles files;
  files.Add(incoming.file);
  ConversionSettings settings = m_settings;
  // The defaults go in before ApplyRequestFields, which then works on top of them; the service's
  // maximum is handed over separately as the bound for a requested timeout.
  settings.workbookTimeout = m_service.defaultTimeout;
  settings.replaceExisting = true;  // the PDF is a private file of ours
  settings.quitOfficeAfterPrint = false;
  settings.openPassword = incoming.password;
  if (ConversionError error = ApplyRequestFields(incoming.fields, m_service.maxTimeout, settings);
      error.Failed())
    return Refuse(400, ErrorKindName(error.kind), error.sentence);
  const QString extension = WorkbookExtension(incoming.file);
  if (extension.isEmpty())
    return Refuse(422, ErrorKindName(ErrorKind::kNotAWorkbook),
                  QStringLiteral("the request holds no workbook (neither an .xlsx nor an .xls file)"));
  // The office reads the kind from the name.
  const QString workbook = files.Add(incoming.file + extension);
  if (!QFile::rename(incoming.file, workbook))
    return Refuse(500, ErrorKindName(ErrorKind::kSetup),
                  QStringLiteral("the request's workbook cannot be kept"));
  files.Add(incoming.file + QStringLiteral(".pdf"));
  return ConvertWith(workbook, incoming, settings);
}

ServiceAnswer ConversionService::RefuseBusy(const QString& reason) {
  return Refuse(503, QStringLiteral("busy"), reason, kRetryAfterSeconds);
}

ServiceAnswer ConversionService::ConvertWith(const QString& workbookPath, const IncomingWorkbook& incoming,
                                             const ConversionSettings& settings) {
  OfficePool::Refusal refusal = OfficePool::Refusal::kNone;
  // The wait for an office may last as long as workbookTimeout. It is not subtracted from the
  // settings, which reach ConvertOneWorkbook unchanged.
  OfficeWorker* worker = m_pool.Acquire(std::chrono::steady_clock::now() + settings.workbookTimeout, refusal);
  switch (refusal) {
    case OfficePool::Refusal::kNone:
      break;
    case OfficePool::Refusal::kBusy:
      return RefuseBusy(QStringLiteral("every office is busy and the queue is full"));
    case OfficePool::Refusal::kStopping:
      return Refuse(503, ErrorKindName(ErrorKind::kStopped), QStringLiteral("the service is stopping"),
                    kRetryAfterSeconds);
    case OfficePool::Refusal::kNoOffice:
      return Refuse(
          500, ErrorKindName(ErrorKind::kOfficeStart),
          QStringLiteral("the spreadsheet application could not be started: ") + m_pool.StartProblem());
  }
  // Started after Acquire, so the time counted for a conversion leaves out the wait for an office.
  QElapsedTimer clock;
  clock.start();
  ServiceFeedback feedback;
  WorkbookResult result;
  {
    // This block ends the registration and closes the log's scope before the office is given back,
    // while the feedback lives on for FirstFailure below.
    RunningEntry running(m_mutex, m_running, feedback);
    LogFile log;
    log.SetFileName(DailyLogPath(QDate::currentDate()));
    const QString pdf = incoming.file + QStringLiteral(".pdf");
    result = ConvertOneWorkbook(workbookPath, pdf, *worker, settings, feedback, log);
  }
  // The office goes back to the pool before the PDF is read, so another request can use it
  // meanwhile. After Release the worker must not be touched here.
  const bool converted = result.outcome == WorkbookOutcome::Converted;
  // A failed page range leaves the office as it was; any other failure renews it.
  m_pool.Release(worker, !converted && result.error.kind != ErrorKind::kBadArguments);
  const ErrorKind kind = converted ? ErrorKind::kNone : result.error.kind;
  m_metrics.CountConversion(kind, double(clock.elapsed()) / 1000.0);
  if (!converted) {
    const QString reason = result.error.sentence.isEmpty() ? feedback.FirstFailure() : result.error.sentence;
    // A failure that carries no kind is answered as kOfficeEnded, because HttpStatusOf would turn
    // kNone into 200 on an error body.
    return Failed(kind == ErrorKind::kNone ? ErrorKind::kOfficeEnded : kind, reason, incoming);
  }
  ServiceAnswer answer;
  answer.body = ReadWhole(incoming.file + QStringLiteral(".pdf"));
  if (answer.body.empty())
    return Failed(ErrorKind::kOutput, QStringLiteral("the converted PDF cannot be read back"), incoming);
  answer.status = 200;
  answer.contentType = "application/pdf";
  answer.pages = result.pages;
  return answer;
}

void ConversionService::StopRunning() {
  // The lock is held over the calls: a finishing conversion has to take it to erase its entry, so
  // no feedback can vanish while it is being stopped.
  std::lock_guard lock(m_mutex);
  for (ServiceFeedback* feedback : m_running) feedback->RequestStop();
}

// Counts conversions that already hold an office; requests still waiting in Acquire are not in the
// set.
int ConversionService::Running() const {
  std::lock_guard lock(m_mutex);
  return int(m_running.size());
}
