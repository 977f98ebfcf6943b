#include "convert/folder_conversion.h"

#include "convert/conversion_feedback.h"
#include "convert/conversion_job.h"
#include "convert/conversion_settings.h"
#include "convert/excel_automation.h"
#include "convert/job_drivers.h"
#include "convert/output_naming.h"
#include "convert/serialized_feedback.h"
#include "convert/workbook_tree.h"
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
    QString pdfPath = MirroredPdfPath(workbook, m_inputFolder, m_outputFolder);
    QString reason;
    if (!PrepareOutputPath(pdfPath, workbook, m_settings, m_feedback, &reason)) {
      const bool kept = !m_settings.bOverwrite && QFileInfo::exists(pdfPath);
      m_feedback.ReportFailure(
          workbook, kept ? pdfPath + QStringLiteral(" exists and was kept; use -r to replace it") : reason);
      Count(kept ? &FolderRun::kept : &FolderRun::failed);
      m_feedback.ReportResult(
          {workbook, pdfPath, kept ? WorkbookResult::Status::kSkipped : WorkbookResult::Status::kFailed});
      return true;
    }
    ConversionSettings settings = m_settings;
    // Nothing is left for any office to take: this one ends while the engine distils.
    settings.bQuitExcelAfterPrint = m_next.load() >= m_workbooks.size();
    const bool converted = EnsureOfficeRunning(excel, settings, m_feedback) &&
                           ConvertWorkbook(workbook, pdfPath, excel, settings, m_feedback);
    if (!converted && m_feedback.StopRequested()) return false;
    std::lock_guard lock(m_mutex);
    m_log.Write(ConversionLogMessage(workbook, pdfPath, converted));
    ++(converted ? m_run.converted : m_run.failed);
    m_feedback.ReportResult(
        {workbook, pdfPath,
         converted ? WorkbookResult::Status::kConverted : WorkbookResult::Status::kFailed});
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
  const auto cores = static_cast<qsizetype>(std::max(1u, std::thread::hardware_concurrency()));
  return static_cast<int>(std::clamp<qsizetype>(std::min(workbooks, cores), 1, kMaxOffices));
}

}  // namespace

FolderRun ConvertFolderFromCommandLine(const QString& inputFolder, const QString& outputFolder,
                                       ExcelAutomation& excel, const ConversionSettings& settings,
                                       ConversionFeedback& feedback, CLogFile& log) {
  std::vector<TreeProblem> unreachable;
  const QStringList workbooks = FindWorkbooks(inputFolder, &unreachable);
  for (const TreeProblem& problem : unreachable) {
    feedback.ReportFailure(problem.path, problem.reason);
    feedback.ReportResult({problem.path, QString(), WorkbookResult::Status::kFailed});
  }
  const int missed = static_cast<int>(unreachable.size());
  if (workbooks.isEmpty() || !CheckConversionTools(feedback))
    return FolderRun{0, int(workbooks.size()) + missed, 0};
  SerializedFeedback shared(feedback);
  FolderQueue queue(workbooks, inputFolder, outputFolder, settings, shared, log);
  std::vector<std::unique_ptr<ExcelAutomation>> others;
  std::vector<std::thread> workers;
  const int count = FolderWorkerCount(workbooks.size());
  for (int slot = 1; slot < count; ++slot) {
    others.push_back(std::make_unique<ExcelAutomation>());
    others.back()->m_slot = slot;
    workers.emplace_back([&queue, office = others.back().get()] { queue.Work(*office); });
  }
  excel.m_slot = 0;
  queue.Work(excel);
  for (std::thread& worker : workers) worker.join();
  FolderRun run = queue.Tally();
  run.failed += missed;
  return run;
}
