/*
 * Drives the engine runs of one conversion through a separate program taken from a DistilPrograms
 * and given back at the end. PrepareRun hands that program the arguments, and FinishRun, which
 * needs a prepared run, lets it work within the bounds. Output arriving meanwhile is cut into
 * lines by TakeOutput, and FirstErrorLine later searches the kept ones for the reason of a
 * failure.
 */
#include "engine/engine_handle.h"

#include "engine/distil_program.h"
#include "engine/distil_programs.h"
#include "engine/distiller_args.h"

#include <ghostscript/gserrors.h>

#include <QList>

#include <algorithm>

namespace {

// Enough for every error report; a run that writes more only loses the tail.
constexpr qsizetype kOutputLimit = qsizetype{64} * 1024;

}  // namespace

// m_ownPrograms is declared before m_programs, so it already exists when the reference is bound to
// it.
EngineHandle::EngineHandle(const EngineNotify& notify)
    : m_ownPrograms(std::make_unique<DistilPrograms>()), m_programs(*m_ownPrograms) {
  TakeProgram(notify);
}

EngineHandle::EngineHandle(DistilPrograms& programs, const EngineNotify& notify) : m_programs(programs) {
  TakeProgram(notify);
}

// The cancel comes first so that the program is not given back with a run still prepared.
EngineHandle::~EngineHandle() {
  CancelRun();
  m_programs.Give(std::move(m_program));
}

void EngineHandle::TakeProgram(const EngineNotify& notify) {
  m_program = m_programs.Take();
  const distil::Hello* hello = m_program->Hello();
  // A program that gives no hello raises no notice; its error text is kept for FirstErrorLine.
  if (!hello) {
    m_programProblem = m_program->ErrorText();
    return;
  }
  m_hello = *hello;
  if (m_hello.state == distil::LibraryState::Missing)
    Notify(notify, {QStringLiteral("gridscribe"), QStringLiteral("LoadModule failed."),
                    platform::MessageButtons::Ok, platform::MessageIcon::Exclamation});
}

bool EngineHandle::IsLoaded() const {
  return m_hello.state == distil::LibraryState::Unbound || m_hello.state == distil::LibraryState::Bound;
}

bool EngineHandle::IsBound() const {
  return m_hello.state == distil::LibraryState::Bound;
}

qint64 EngineHandle::ProgramPid() const {
  return m_program ? m_program->Pid() : -1;
}

QString EngineHandle::ScratchFolder() const {
  return m_program ? m_program->ScratchFolder() : QString();
}

QString EngineHandle::EngineOutputPath(const QString& pdfPath) const {
  if (!m_program || !m_program->IsConfined()) return pdfPath;
  return m_program->ScratchFolder() + QStringLiteral("/output.pdf");
}

bool EngineHandle::PrepareRun(DistillerArgs& args) {
  CancelRun();
  // The input file is the last argument, so a usable list has at least one more before it.
  if (!IsBound() || !m_program || args.Args().size() < 2) return false;
  if (!m_program->IsReusable()) {  // the last run killed it: a new one serves this run
    m_program = m_programs.Take();
    // m_hello is not replaced here: IsBound, DllPath and LibPath keep the first program's answers.
    if (!m_program->Hello()) {
      m_programProblem = m_program->ErrorText();
      return false;
    }
  }
  m_prepared = m_program->Prepare(args.Args());
  if (!m_prepared) m_programProblem = m_program->ErrorText();
  return m_prepared;
}

int EngineHandle::FinishRun(const EngineRunBounds& bounds, const QString& outputFile, bool newPdfReader) {
  if (!m_prepared) return gs_error_Fatal;
  // One preparation serves one run, whatever its result; a second FinishRun gives gs_error_Fatal.
  m_prepared = false;
  m_output.clear();
  m_partialLine.clear();
  m_outputProblem.clear();
  m_programProblem.clear();
  // Without idleMs no file is named to watch for growth.
  const platform::ChildBounds childBounds{bounds.deadline, bounds.stop, bounds.cancel,
                                          bounds.idleMs > 0 ? outputFile : QString(), bounds.idleMs};
  const DistilProgram::Result run = m_program->Finish(
      childBounds, newPdfReader ? distil::kNewerReader : distil::kEstablishedReader,
      [this, &bounds](const char* data, qsizetype size) { TakeOutput(data, size, bounds); });
  TakeOutput("\n", 1, bounds);  // the last line, if it had no end
  m_interrupted = run.interrupted;
  // An interrupted run is told by WasInterrupted instead, and leaves no program problem.
  if (!run.finished && !run.interrupted) m_programProblem = m_program->ErrorText();
  return run.finished ? run.code : gs_error_Fatal;
}

void EngineHandle::CancelRun() {
  if (!m_prepared) return;
  m_prepared = false;
  m_program->Cancel();
}

int EngineHandle::RunEngine(DistillerArgs& args, const EngineRunBounds& bounds, const QString& outputFile) {
  if (!PrepareRun(args)) return gs_error_Fatal;
  return FinishRun(bounds, outputFile);
}

// Chunks may break anywhere: "ab\ncd" yields the line "ab", while "cd" waits in m_partialLine for
// the next chunk.
void EngineHandle::TakeOutput(const char* data, qsizetype size, const EngineRunBounds& bounds) {
  m_partialLine.append(data, size);
  qsizetype start = 0;
  for (qsizetype end = m_partialLine.indexOf('\n'); end >= 0; end = m_partialLine.indexOf('\n', start)) {
    const QByteArrayView line(m_partialLine.constData() + start, end - start);
    start = end + 1;
    // Only a line equal to the marker counts as a page, and it still does once the kept output is
    // full.
    if (line == kPageMarkerLine) {
      if (bounds.onPage) bounds.onPage();
    } else if (m_output.size() < kOutputLimit) {
      // The line is cut to the room left, but its newline is not counted: from 65535 bytes the
      // output can reach 65537.
      m_output.append(line.first(std::min(line.size(), kOutputLimit - m_output.size()))).append('\n');
    }
  }
  m_partialLine.remove(0, start);
}

// A line with "Error" or "error" wins over earlier ones; failing that, the first line that isn't
// blank is given.
QString EngineHandle::FirstErrorLine() const {
  const QList<QByteArray> lines = m_output.split('\n');
  for (const QByteArray& line : lines) {
    const QByteArray trimmed = line.trimmed();
    if (trimmed.contains("Error") || trimmed.contains("error")) return QString::fromUtf8(trimmed);
  }
  for (const QByteArray& line : lines)
    if (!line.trimmed().isEmpty()) return QString::fromUtf8(line.trimmed());
  return m_programProblem;
}
