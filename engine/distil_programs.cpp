/*
 * Keeps idle engine programs for reuse: Take hands one out, the caller runs its job, and Give puts
 * it back if it is still fit. The mutex guards the waiting list and the confinement; waiting for a
 * Hello and ending discarded programs happen outside it, as both can take time.
 */
#include "engine/distil_programs.h"

#include "engine/distil_program.h"
#include "engine/distil_protocol.h"
#include "platform/child_program.h"
#include "platform/folders.h"

#include <QDir>
#include <QRegularExpression>

#include <utility>

DistilPrograms::DistilPrograms() {
  RemoveStaleScratchFolders();
}

DistilPrograms::~DistilPrograms() = default;

void DistilPrograms::SetConfinement(const platform::Confinement& confinement) {
  // Declared before the lock, so it is destroyed after the lock is released: ending the programs
  // does not hold up other threads.
  std::vector<std::unique_ptr<DistilProgram>> ended;
  const std::lock_guard lock(m_mutex);
  if (confinement.confined == m_confinement.confined &&
      confinement.memoryLimitBytes == m_confinement.memoryLimitBytes)
    return;
  m_confinement = confinement;
  ended.swap(m_waiting);
}

void DistilPrograms::StartAhead() {
  const std::lock_guard lock(m_mutex);
  // The lock is held during the start, so two callers cannot both find the list empty and start
  // one each.
  if (m_waiting.empty()) m_waiting.push_back(Start(m_confinement));
}

// Takes the most recently returned program first. One that proves unfit is destroyed at the end of
// its loop pass, and the next is tried until the list is empty.
std::unique_ptr<DistilProgram> DistilPrograms::Take() {
  while (true) {
    std::unique_ptr<DistilProgram> program;
    {
      const std::lock_guard lock(m_mutex);
      if (m_waiting.empty()) break;
      program = std::move(m_waiting.back());
      m_waiting.pop_back();
    }
    program->Hello();  // one started ahead may still be loading the library
    if (program->IsReusable()) return program;
  }
  platform::Confinement confinement = platform::Confinement::None();
  {
    const std::lock_guard lock(m_mutex);
    // Copied under the lock, so that the start itself runs without it.
    confinement = m_confinement;
  }
  return Start(confinement);
}

// Programs are started by the pool's own thread: the runs of a long workbook take them on
// threads that end after their run, and a program must serve the next run.
std::unique_ptr<DistilProgram> DistilPrograms::Start(const platform::Confinement& confinement) {
  std::unique_ptr<DistilProgram> program;
  m_starter.Run([&program, &confinement] { program = std::make_unique<DistilProgram>(confinement); });
  return program;
}

void DistilPrograms::Give(std::unique_ptr<DistilProgram> program) {
  if (!program || !program->IsReusable()) return;  // ended as it goes
  const std::lock_guard lock(m_mutex);
  m_waiting.push_back(std::move(program));
}

void DistilPrograms::EndWaiting() {
  std::vector<std::unique_ptr<DistilProgram>> ended;
  const std::lock_guard lock(m_mutex);
  ended.swap(m_waiting);
}

void RemoveStaleScratchFolders() {
  const QString privateFolder = platform::TempFolder();
  if (privateFolder.isEmpty()) return;
  // Matches the names MakeScratchFolder builds: "distil-4711-aB3xYz" yields process 4711. Folders
  // of a process that still exists, this one included, are left alone.
  const QRegularExpression name(QStringLiteral("^distil-(\\d+)-.{6}$"));
  const QStringList folders = QDir(privateFolder).entryList({QStringLiteral("distil-*")}, QDir::Dirs);
  for (const QString& folder : folders) {
    const QRegularExpressionMatch match = name.match(folder);
    if (match.hasMatch() && !platform::ProcessExists(match.captured(1).toLongLong()))
      distil::ClearScratch(privateFolder + folder, true);
  }
}
