/*
 * Runs one office for a series of conversions. Start or EnsureRunning leads to Launch, which
 * claims a slot, sets the limits, creates the application and fetches its document loader;
 * OpenWorkbook then needs that loader. Quit drops the workbook, loader and application but keeps
 * the slot, so a relaunch uses the same one. Failures of the office arrive as exceptions, which
 * Launch turns into a stored start failure and OpenWorkbook lets through to its caller.
 */
#include "convert/office_worker.h"

#include "convert/conversion_feedback.h"
#include "convert/conversion_settings.h"
#include "convert/conversion_tools.h"
#include "convert/helper_confinement.h"
#include "convert/office_slot.h"
#include "convert/workbook_opening.h"
#include "office/office_application.h"
#include "office/office_folders.h"

// Defined here, where the office types are complete.
OfficeWorker::OfficeWorker() = default;

// The office ends first; then its slot's folder goes, while the slot is still ours.
OfficeWorker::~OfficeWorker() {
  m_workbook.reset();
  m_workbooks.reset();
  m_application.reset();
  // Without the lock m_slot is still its default 0, and the folder emptied could be that of
  // another run.
  if (m_slotLock.IsHeld()) office::EmptySlotFolder(m_slot);
}

bool OfficeWorker::ClaimSlot(QString* problem) {
  if (m_slotLock.IsHeld()) return true;
  return ClaimOfficeSlot(m_slot, m_slotLock, problem);
}

bool OfficeWorker::Start(const ConversionSettings& settings, ConversionFeedback& feedback) {
  m_startFailure = CheckConversionTools(feedback);
  return !m_startFailure.Failed() && Launch(settings, feedback);
}

bool OfficeWorker::EnsureRunning(const ConversionSettings& settings, ConversionFeedback& feedback) {
  if (IsRunning()) return true;
  // An office that died leaves its application, loader and workbook objects behind; they are
  // released before new ones replace them.
  Quit();
  return Launch(settings, feedback);
}

bool OfficeWorker::Launch(const ConversionSettings& settings, ConversionFeedback& feedback) {
  const QString start = QStringLiteral("start");
  if (QString problem; !ClaimSlot(&problem))
    return StartFailed(ErrorKind::kOfficeStart, start, problem, feedback);
  const platform::Confinement confinement = HelperConfinement(settings);
  // This must come before Create, whose callback starts the first engine program: set later, the
  // limits would miss it.
  m_engines.SetConfinement(confinement);
  try {
    office::OfficeLimits limits;
    limits.stop = feedback.StopFlag();
    limits.confined = confinement.confined;
    limits.memoryLimitBytes = confinement.memoryLimitBytes;
    m_application = office::OfficeApplication::Create(limits, m_slot, [this] { m_engines.StartAhead(); });
    m_workbooks = m_application->Workbooks();
  } catch (const office::OfficeError& error) {
    // Create may have succeeded and Workbooks thrown, so an office may be running here.
    Quit();
    // Where programs cannot be confined the office ends as it starts; whether that was why is
    // asked only then, so that a start that works pays nothing for the question.
    if (QString problem = ConfinementFailure(confinement); !problem.isEmpty())
      return StartFailed(ErrorKind::kSetup, start, problem, feedback);
    return StartFailed(ErrorKind::kOfficeStart, error.typeName(), error.message(), feedback);
  }
  // Clears the reason of an earlier failed launch, which StartFailure would otherwise go on
  // returning.
  m_startFailure = {};
  return true;
}

bool OfficeWorker::StartFailed(ErrorKind kind, const QString& source, const QString& problem,
                               ConversionFeedback& feedback) {
  feedback.ReportStartFailure(source, problem);
  m_startFailure = {kind, QStringLiteral("the spreadsheet application could not be started: ") + problem};
  return false;
}

void OfficeWorker::Quit() {
  // The workbook and the loader come from the application, so they are released before it ends.
  m_workbook.reset();
  m_workbooks.reset();
  if (m_application) m_application->Quit();
  m_application.reset();
}

void OfficeWorker::QuitAfterPrinting() {
  try {
    CloseWorkbook();
  } catch (const office::OfficeError&) {
    // The office is ended below all the same.
  }
  Quit();
}

bool OfficeWorker::IsRunning() const {
  return m_application && m_application->IsRunning();
}

long OfficeWorker::ProcessGroupId() const {
  return m_application ? m_application->ProcessGroupId() : 0;
}

void OfficeWorker::WatchStopFlag(const std::atomic<bool>* stop) {
  if (m_application) m_application->SetStopFlag(stop);
}

office::OfficeWorkbook& OfficeWorker::OpenWorkbook(const QString& workbookPath, const QString& loadPath,
                                                   const ConversionSettings& settings,
                                                   ConversionFeedback& feedback) {
  // Released first, so that if opening throws, no earlier workbook is left to be taken for the
  // current one.
  m_workbook.reset();
  if (!m_workbooks)
    throw office::OfficeError(QStringLiteral("terminated"),
                              QStringLiteral("the spreadsheet application is not running"));
  // The leading :: is needed: inside the class the plain name finds this member function, not the
  // free one.
  m_workbook = ::OpenWorkbook(*m_workbooks, workbookPath, loadPath, settings, feedback);
  return *m_workbook;
}

void OfficeWorker::CloseWorkbook() {
  // Nothing may be open, as after a failed opening. The object itself outlives Close and is
  // released by the next OpenWorkbook or by Quit.
  if (!m_workbook) return;
  m_workbook->SetSaved();
  m_workbook->Close();
}
