#include "convert/folder_conversion.h"

#include "convert/conversion_feedback.h"
#include "convert/conversion_settings.h"
#include "convert/excel_automation.h"
#include "convert/folder_shard.h"
#include "convert/job_drivers.h"
#include "convert/office_slot.h"
#include "convert/serialized_feedback.h"
#include "convert/workbook_conversion.h"
#include "convert/workbook_tree.h"
#include "office/office_application.h"
#include "platform/usable_cores.h"
#include "support/log_file.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Each office takes a few hundred MB: more than this would rather crowd the memory than
// gain speed.
constexpr int kMaxOffices = 8;

// The PDF of a workbook of the tree: in outputFolder at the workbook's place relative to
// inputFolder (the folder is made), or "" for the output naming to decide.
QString MirroredPdfPath(const QString& workbookPath, const QString& inputFolder,
                        const QString& outputFolder) {
  if (outputFolder.isEmpty()) return {};
  const QFileInfo workbook(workbookPath);
  const QString relative = QDir(inputFolder).relativeFilePath(workbook.absolutePath());
  const QString folder = QDir::cleanPath(outputFolder + u'/' + relative);
  QDir().mkpath(folder);
  return folder + u'/' + workbook.completeBaseName() + QStringLiteral(".pdf");
}

// What the workers share: the list, the next workbook to take, and the tally.
class FolderQueue {
 public:
  FolderQueue(const QStringList& workbooks, const QString& inputFolder, const QString& outputFolder,
              const ConversionSettings& settings, SerializedFeedback& feedback, CLogFile& log)
      : m_workbooks(workbooks),
        m_inputFolder(inputFolder),
        m_outputFolder(outputFolder),
        m_settings(settings),
        m_feedback(feedback),
        m_log(log) {}

  // One worker's loop: takes workbooks until none is left or a stop is requested, with
  // the office of its own; ends that office when done.
  void Work(ExcelAutomation& excel) {
    while (!m_feedback.StopRequested()) {
      const qsizetype index = m_next.fetch_add(1);
      if (index >= m_workbooks.size()) break;
      if (!Convert(index, excel)) break;
    }
    QuitExcel(excel);
  }

  FolderRun Tally() const { return m_run; }

 private:
  // False when a stop request ended the conversion.
  bool Convert(qsizetype index, ExcelAutomation& excel) {
    const QString& workbook = m_workbooks[index];
    m_feedback.SetPosition(workbook, QStringLiteral("[%1/%2]").arg(index + 1).arg(m_workbooks.size()));
    ConversionSettings settings = m_settings;
    // Nothing is left for any office to take: this one ends while the engine distils.
    settings.bQuitExcelAfterPrint = m_next.load() >= m_workbooks.size();
    const QString pdfPath = MirroredPdfPath(workbook, m_inputFolder, m_outputFolder);
    WorkbookResult result = ConvertOneWorkbook(workbook, pdfPath, excel, settings, m_feedback, m_log);
    switch (result.outcome) {
      case WorkbookOutcome::Stopped:
        return false;
      case WorkbookOutcome::Kept:
        result.reason = result.pdfPath + QStringLiteral(" exists and was kept; use -r to replace it");
        m_feedback.ReportFailure(workbook, result.reason);
        Count(&FolderRun::kept);
        break;
      case WorkbookOutcome::Converted:
        Count(&FolderRun::converted);
        break;
      case WorkbookOutcome::Failed:
        Count(&FolderRun::failed);
        break;
    }
    m_feedback.ReportResult(result);
    return true;
  }

  void Count(int FolderRun::*counter) {
    std::lock_guard lock(m_mutex);
    ++(m_run.*counter);
  }

  const QStringList& m_workbooks;
  const QString m_inputFolder;
  const QString m_outputFolder;
  const ConversionSettings& m_settings;
  SerializedFeedback& m_feedback;
  CLogFile& m_log;
  std::atomic<qsizetype> m_next{0};
  std::mutex m_mutex;
  FolderRun m_run;
};

// How many offices a run over that many workbooks uses on this machine.
int FolderWorkerCount(qsizetype workbooks) {
  const auto cores = static_cast<qsizetype>(platform::UsableCores());
  return static_cast<int>(std::clamp<qsizetype>(std::min(workbooks, cores), 1, kMaxOffices));
}

}  // namespace

FolderRun ConvertFolderFromCommandLine(const QString& inputFolder, const QString& outputFolder,
                                       ExcelAutomation& excel, const ConversionSettings& settings,
                                       ConversionFeedback& feedback, CLogFile& log) {
  std::vector<TreeProblem> unreachable;
  const QStringList workbooks =
      WorkbooksOfShard(FindWorkbooks(inputFolder, &unreachable), inputFolder, settings.shard);
  // Each share tells only the problems at its own places, so a split run counts each once.
  std::erase_if(unreachable, [&](const TreeProblem& problem) {
    return !IsInShard(QDir(inputFolder).relativeFilePath(problem.path), settings.shard);
  });
  for (const TreeProblem& problem : unreachable) {
    feedback.ReportFailure(problem.path, problem.reason);
    WorkbookResult result;
    result.workbookPath = problem.path;
    result.reason = problem.reason;
    feedback.ReportResult(result);
  }
  const int missed = static_cast<int>(unreachable.size());
  if (workbooks.isEmpty() || !CheckConversionTools(feedback))
    return FolderRun{0, int(workbooks.size()) + missed, 0};
  // Readying the office's runtime sets an environment variable: done before any worker runs.
  office::OfficeApplication::PrepareRuntime();
  SerializedFeedback shared(feedback);
  ConversionSettings runSettings = settings;
  runSettings.officesAtOnce = FolderWorkerCount(workbooks.size());
  FolderQueue queue(workbooks, inputFolder, outputFolder, runSettings, shared, log);
  // The first office's slot first, so that a lone run keeps to the first profiles; then as
  // many more as other runs of the user leave free.
  ClaimOfficeSlot(excel);
  std::vector<std::unique_ptr<ExcelAutomation>> others;
  std::vector<std::jthread> workers;  // joined on every way out
  const int count = runSettings.officesAtOnce;
  while (int(others.size()) + 1 < count) {
    auto office = std::make_unique<ExcelAutomation>();
    if (!ClaimOfficeSlot(*office)) break;
    others.push_back(std::move(office));
    workers.emplace_back([&queue, office = others.back().get()] { queue.Work(*office); });
  }
  queue.Work(excel);
  workers.clear();
  FolderRun run = queue.Tally();
  run.failed += missed;
  return run;
}
