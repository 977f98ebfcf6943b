/*
 * Runs one engine child process through its life: the constructor makes a scratch folder and
 * starts the program, Hello takes its first message, and each job is a Prepare followed by either
 * Finish or Cancel. Both of those read the channel up to the job's Done message, so that the next
 * job starts on a clean stream. Failures along the way go through Break, which kills the child and
 * marks the object as unusable for good.
 */
#include "engine/distil_program.h"

#include "engine/engine_location.h"
#include "platform/folders.h"
#include "platform/secure_memory.h"

#include <ghostscript/gserrors.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

namespace {

using Received = platform::MessageChannel::Received;

// Loading the library from a cold disk takes well under this.
constexpr int kHelloLimitMs = 30000;
// Ending an instance that has taken its list but run nothing.
constexpr int kCancelLimitMs = 30000;
// How often a running job looks at its bounds.
constexpr int kPollMs = 20;
// A program told to end (its channel closed) ends at once; it is killed after this.
constexpr int kEndGraceMs = 500;

constexpr char kProgramName[] = "gridscribe-distil";

// "distil-<pid>-XXXXXX" in the private folder: the pid tells whose it is.
QString MakeScratchFolder() {
  // The folder name is appended directly, so this path has to end in a slash.
  const QString privateFolder = platform::TempFolder();
  if (privateFolder.isEmpty()) return {};
  QTemporaryDir dir(privateFolder +
                    QStringLiteral("distil-%1-XXXXXX").arg(QCoreApplication::applicationPid()));
  if (!dir.isValid()) return {};
  // The folder must outlive this local object; ClearScratch removes it later.
  dir.setAutoRemove(false);
  return dir.path();
}

// What the engine program sees besides the system's files: itself, the driver package's
// folder, the engine's library and resources (they may live outside the system's folders),
// and the private folder with the print jobs and its scratch folder.
void AddEngineFiles(platform::Confinement& confinement, const QString& program) {
  confinement.readOnly.push_back(QFileInfo(program).absoluteFilePath());
  confinement.readOnly.push_back(platform::SystemFolder());
  QString searchPath;
  QString libraryPath;
  if (FindEngine(searchPath, libraryPath)) {
    confinement.readOnly.push_back(QFileInfo(libraryPath).absolutePath());
    // A search path such as "/a/lib::/b/fonts" gives two entries; the empty part is skipped.
    for (const QString& folder : searchPath.split(u':', Qt::SkipEmptyParts))
      confinement.readOnly.push_back(QDir::cleanPath(folder));
  }
  confinement.readWrite.push_back(platform::TempFolder());
}

}  // namespace

// The environment variable wins and is returned unchecked. Otherwise an executable beside the
// running program is taken, and failing that, /opt/x/bin leads to
// /opt/x/lib/gridscribe/gridscribe-distil. That last path is not tested here, so a missing program
// shows up only when it is started.
QString DistilProgramPath() {
  QString named = qEnvironmentVariable("GRIDSCRIBE_DISTIL_PROGRAM");
  if (!named.isEmpty()) return named;
  const QString folder = QFileInfo(platform::ExecutablePath()).absolutePath();
  QString beside = folder + u'/' + QLatin1String(kProgramName);
  if (QFileInfo(beside).isExecutable()) return beside;
  return QDir::cleanPath(folder + QStringLiteral("/../lib/gridscribe/") + QLatin1String(kProgramName));
}

DistilProgram::DistilProgram(const platform::Confinement& confinement) : m_confinement(confinement) {
  Start();
}

// The child is ended before the folder goes, since a running engine could still create files in
// it.
DistilProgram::~DistilProgram() {
  m_child.End(kEndGraceMs);
  distil::ClearScratch(m_scratch, true);
}

// Returns without waiting for the child's Hello, so the library loads while the caller carries on.
// A failure is kept in the error text and the broken flag, as the constructor returns nothing.
bool DistilProgram::Start() {
  m_scratch = MakeScratchFolder();
  if (m_scratch.isEmpty()) {
    Break(QStringLiteral("no scratch folder for the engine: ") + platform::TempFolderProblem());
    return false;
  }
  const QByteArray scratch = QFile::encodeName(m_scratch);
  const QString program = DistilProgramPath();
  // A copy is extended, so the stored confinement stays as the caller gave it.
  platform::Confinement confinement = m_confinement;
  if (confinement.confined) AddEngineFiles(confinement, program);
  // The engine puts its temporary files where TMPDIR says.
  if (!m_child.Start(program, {QString::fromLatin1(distil::kScratchSwitch), m_scratch}, {{"TMPDIR", scratch}},
                     confinement)) {
    Break(QStringLiteral("the engine program could not be started: ") + m_child.ErrorText());
    return false;
  }
  return true;
}

// Keeps the first reason only, because later failures are usually consequences of it. The scratch
// folder itself stays until the destructor.
void DistilProgram::Break(const QString& why) {
  if (m_errorText.isEmpty()) m_errorText = why;
  m_broken = true;
  m_child.Kill();
  distil::ClearScratch(m_scratch, false);
}

// Blocks up to kHelloLimitMs on the first call; later calls return the stored answer, even after a
// break. Anything but a well-formed Hello as the first message breaks the program.
const distil::Hello* DistilProgram::Hello() {
  if (m_hello || m_broken) return m_hello ? &*m_hello : nullptr;
  char type = 0;
  QByteArray payload;
  const Received received = m_child.Channel().Receive(type, payload, kHelloLimitMs);
  distil::Hello hello;
  if (received != Received::Message || type != distil::kHello || !distil::DecodeHello(payload, hello)) {
    Break(QStringLiteral("the engine program did not start"));
    return nullptr;
  }
  m_hello = hello;
  return &*m_hello;
}

// False until Hello has been called and answered, so a pool must call that first. It does not look
// at the library state: a program without a usable library passes here, and Prepare refuses the
// job.
bool DistilProgram::IsReusable() {
  return !m_broken && !m_inJob && m_hello && m_child.IsRunning();
}

// True means only that the list was sent. If the engine rejects it, that comes as the code in the
// Done that follows Go.
bool DistilProgram::Prepare(const std::vector<std::string>& arguments) {
  const distil::Hello* hello = Hello();
  if (!hello || hello->state != distil::LibraryState::Bound || m_inJob) return false;
  QByteArray payload = distil::EncodeArguments(arguments);
  const bool sent = m_child.Channel().Send(distil::kPrepare, payload);
  platform::WipeMemory(payload.data(), static_cast<std::size_t>(payload.size()));  // it may hold passwords
  if (!sent) {
    Break(QStringLiteral("the engine program ended unexpectedly"));
    return false;
  }
  m_inJob = true;
  return true;
}

DistilProgram::Result DistilProgram::Finish(const platform::ChildBounds& bounds, char reader,
                                            const OutputHandler& onOutput) {
  Result result;
  // Without a prepared job nothing is sent, and the default result says not finished.
  if (!m_inJob || !m_child.Channel().Send(distil::kGo, QByteArray(1, reader))) {
    if (m_inJob) Break(QStringLiteral("the engine program ended unexpectedly"));
    return result;
  }
  platform::RunDeadline deadline(bounds);
  char type = 0;
  QByteArray payload;
  while (true) {
    // The short wait lets the bounds be checked even when the engine is silent; they are also
    // checked after each output message, so a talkative engine cannot outrun them.
    const Received received = m_child.Channel().Receive(type, payload, kPollMs);
    if (received == Received::Closed) {
      Break(QStringLiteral("the engine program ended unexpectedly"));
      break;
    }
    if (received == Received::Message && type == distil::kOutput && onOutput)
      onOutput(payload.constData(), payload.size());
    // Tested before the deadline, so a job whose Done has arrived counts as finished even if its
    // time has just run out.
    if (received == Received::Message && type == distil::kDone) {
      result.finished = distil::DecodeCode(payload, result.code);
      m_inJob = false;
      break;
    }
    if (deadline.ShouldEnd()) {
      Break(QStringLiteral("the engine was ended"));
      result.interrupted = true;
      break;
    }
  }
  // Only the engine's gs_* files go; a PDF written into this folder stays for the caller to
  // collect.
  distil::ClearScratch(m_scratch, false);
  return result;
}

// Discards output messages that arrive before Done. The wait passed on is at least 1 ms, as the
// deadline may expire between the loop's test and the call.
bool DistilProgram::WaitForDone(int& code, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  char type = 0;
  QByteArray payload;
  while (!deadline.hasExpired()) {
    const Received received = m_child.Channel().Receive(
        type, payload, static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
    if (received == Received::Closed) return false;
    if (received == Received::Message && type == distil::kDone) return distil::DecodeCode(payload, code);
  }
  return false;
}

// The Done of the dropped job must be read here, or the next Finish would take it for its own
// result.
void DistilProgram::Cancel() {
  if (!m_inJob) return;
  int code = gs_error_Fatal;
  if (!m_child.Channel().Send(distil::kCancel) || !WaitForDone(code, kCancelLimitMs))
    Break(QStringLiteral("the engine program did not end its job"));
  m_inJob = false;
  distil::ClearScratch(m_scratch, false);
}
