#include "convert/folder_conversion.h"

#include "convert/conversion_feedback.h"
#include "convert/conversion_settings.h"
#include "convert/conversion_tools.h"
#include "convert/folder_shard.h"
#include "convert/office_slot.h"
#include "convert/office_worker.h"
#include "convert/output_naming.h"
#include "convert/pdf_name_clashes.h"
#include "convert/serialized_feedback.h"
#include "convert/workbook_conversion.h"
#include "convert/workbook_tree.h"
#include "office/office_application.h"
#include "platform/file_claim.h"
#include "platform/usable_cores.h"
#include "support/log_file.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

// Each office takes a few hundred MB: more than this would rather crowd the memory than
// gain speed.
constexpr int kMaxOffices = 8;

// The PDF of a workbook of the tree: in outputFolder at the workbook's place relative to
// inputFolder, or, without an output folder, where the output naming puts it. Links inside
// the tree are not resolved here, so that no PDF lands outside the output tree.
QString PdfPathOf(const QString& workbookPath, const QString& inputFolder, const QString& outputFolder,
                  const OptionParams& options) {
  if (outputFolder.isEmpty()) return DerivedPdfPath(workbookPath, options);
  const QString input = QDir::cleanPath(QDir(inputFolder).absolutePath());
  const QString workbook = QDir::cleanPath(QDir(QDir::currentPath()).absoluteFilePath(workbookPath));
  const QString relative = QDir(input).relativeFilePath(workbook);
  const QString folder = QDir::cleanPath(outputFolder + u'/' + relative.left(relative.lastIndexOf(u'/') + 1));
  const QString name = relative.mid(relative.lastIndexOf(u'/') + 1);
  return folder + u'/' + name.left(name.lastIndexOf(u'.')) + QStringLiteral(".pdf");
}

// One workbook of the run and its PDF, decided before anything is converted.
struct FolderWorkbook {
  QString workbook;
  QString pdf;        // its PDF, or the one it would have had when no name is free
  QString note;       // why it got another name than its own, or none is free; or ""
  bool named = true;  // false: no name is free, and it fails
};

// Every workbook's PDF, no two the same (UniquePdfNames). Decided over the whole tree,
// so that the shares of a split run agree on every name.
std::vector<FolderWorkbook> PlanPdfs(const QStringList& workbooks, const QString& inputFolder,
                                     const QString& outputFolder, const OptionParams& options) {
  QStringList wanted;
  for (const QString& workbook : workbooks) wanted << PdfPathOf(workbook, inputFolder, outputFolder, options);
  const std::vector<PdfName> names = UniquePdfNames(workbooks, wanted);
  std::vector<FolderWorkbook> plan;
  for (qsizetype i = 0; i < workbooks.size(); ++i) {
    const PdfName& name = names[size_t(i)];
    const bool named = !name.path.isEmpty();
    plan.push_back(
        {workbooks[i], named ? name.path : wanted[i], PdfNameNote(workbooks[i], wanted[i], name), named});
  }
  return plan;
}

std::vector<FolderWorkbook> ShareOf(const std::vector<FolderWorkbook>& plan, const QString& inputFolder,
                                    const FolderShard& shard) {
  QStringList workbooks;
  for (const FolderWorkbook& item : plan) workbooks << item.workbook;
  const QStringList share = WorkbooksOfShard(workbooks, inputFolder, shard);
  std::vector<FolderWorkbook> kept;
  qsizetype next = 0;  // the share keeps the plan's order
  for (const FolderWorkbook& item : plan) {
    if (next < share.size() && share[next] == item.workbook) {
      kept.push_back(item);
      ++next;
    }
  }
  return kept;
}

// What the workers share: the list, the next workbook to take, and the tally.
class FolderQueue {
 public:
  FolderQueue(const std::vector<FolderWorkbook>& workbooks, const ConversionSettings& settings,
              SerializedFeedback& feedback, LogFile& log)
      : m_workbooks(workbooks), m_settings(settings), m_feedback(feedback), m_log(log) {}

  // One worker's loop: takes workbooks until none is left or a stop is requested, with
  // the office of its own; ends that office when done.
  void Work(OfficeWorker& worker) {
    while (!m_feedback.StopRequested()) {
      const size_t index = m_next.fetch_add(1);
      if (index >= m_workbooks.size()) break;
      if (!Convert(index, worker)) break;
    }
    worker.Quit();
  }

  FolderRun Tally() const { return m_run; }

 private:
  // False when a stop request ended the conversion.
  bool Convert(size_t index, OfficeWorker& worker) {
    const FolderWorkbook& item = m_workbooks[index];
    m_feedback.SetPosition(item.workbook, QStringLiteral("[%1/%2]").arg(index + 1).arg(m_workbooks.size()));
    if (!item.named) return Fail(item);
    if (!item.note.isEmpty()) m_feedback.ReportNote(item.workbook, item.note);
    QDir().mkpath(item.pdf.left(item.pdf.lastIndexOf(u'/') + 1));
    // Without -r each PDF is written by one run only: another run over the same tree that
    // holds the claim is writing it now, and this one leaves it to that one.
    std::optional<platform::FileClaim> claim;
    if (!m_settings.replaceExisting) claim.emplace(item.pdf);
    if (claim && claim->Result() == platform::FileClaim::State::Busy) {
      WorkbookResult result;
      result.workbookPath = item.workbook;
      result.pdfPath = item.pdf;
      result.outcome = WorkbookOutcome::Kept;
      result.error = {ErrorKind::kPdfExists,
                      item.pdf + QStringLiteral(" is being written by another run and was left to it")};
      return Tell(result);
    }
    ConversionSettings settings = m_settings;
    // Nothing is left for any office to take: this one ends while the engine distils.
    settings.quitOfficeAfterPrint = m_next.load() >= m_workbooks.size();
    WorkbookResult result = ConvertOneWorkbook(item.workbook, item.pdf, worker, settings, m_feedback, m_log);
    if (result.outcome == WorkbookOutcome::Stopped) return false;
    if (result.outcome == WorkbookOutcome::Kept)
      result.error = {ErrorKind::kPdfExists,
                      result.pdfPath + QStringLiteral(" exists and was kept; use -r to replace it")};
    return Tell(result);
  }

  // A workbook whose PDF name clashes beyond the rule's reach fails before it starts.
  bool Fail(const FolderWorkbook& item) {
    WorkbookResult result;
    result.workbookPath = item.workbook;
    result.pdfPath = item.pdf;
    result.error = {ErrorKind::kOutput, item.note};
    m_feedback.ReportFailure(item.workbook, item.note);
    m_log.Write(ConversionLogMessage(item.workbook, item.pdf, false, item.note));
    return Tell(result);
  }

  bool Tell(const WorkbookResult& result) {
    switch (result.outcome) {
      case WorkbookOutcome::Kept:
        m_feedback.ReportFailure(result.workbookPath, result.error.sentence);
        Count(&FolderRun::kept);
        break;
      case WorkbookOutcome::Converted:
        Count(&FolderRun::converted);
        break;
      case WorkbookOutcome::Failed:
      case WorkbookOutcome::Stopped:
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

  const std::vector<FolderWorkbook>& m_workbooks;
  const ConversionSettings& m_settings;
  SerializedFeedback& m_feedback;
  LogFile& m_log;
  std::atomic<size_t> m_next{0};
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
                                       OfficeWorker& worker, const ConversionSettings& settings,
                                       ConversionFeedback& feedback, LogFile& log) {
  std::vector<TreeProblem> unreachable;
  const std::vector<FolderWorkbook> plan =
      PlanPdfs(FindWorkbooks(inputFolder, &unreachable), inputFolder, outputFolder, settings.options);
  const std::vector<FolderWorkbook> workbooks = ShareOf(plan, inputFolder, settings.shard);
  // Each share tells only the problems at its own places, so a split run counts each once.
  std::erase_if(unreachable, [&](const TreeProblem& problem) {
    return !IsInShard(ShardPath(problem.path, inputFolder), settings.shard);
  });
  for (const TreeProblem& problem : unreachable) {
    feedback.ReportFailure(problem.path, problem.reason);
    WorkbookResult result;
    result.workbookPath = problem.path;
    result.error = {ErrorKind::kSourceMissing, problem.reason};
    feedback.ReportResult(result);
  }
  const int missed = static_cast<int>(unreachable.size());
  if (workbooks.empty() || CheckConversionTools(feedback).Failed())
    return FolderRun{0, int(workbooks.size()) + missed, 0};
  // Readying the office's runtime sets an environment variable: done before any worker runs.
  office::OfficeApplication::PrepareRuntime();
  SerializedFeedback shared(feedback);
  ConversionSettings runSettings = settings;
  runSettings.officesAtOnce = FolderWorkerCount(workbooks.size());
  FolderQueue queue(workbooks, runSettings, shared, log);
  // The first office's slot first, so that a lone run keeps to the first profiles; then as
  // many more as other runs of the user leave free.
  worker.ClaimSlot();
  std::vector<std::unique_ptr<OfficeWorker>> others;
  std::vector<std::jthread> workers;  // joined on every way out
  const int count = runSettings.officesAtOnce;
  while (int(others.size()) + 1 < count) {
    auto office = std::make_unique<OfficeWorker>();
    if (!office->ClaimSlot()) break;
    others.push_back(std::move(office));
    workers.emplace_back([&queue, office = others.back().get()] { queue.Work(*office); });
  }
  queue.Work(worker);
  workers.clear();
  FolderRun run = queue.Tally();
  run.failed += missed;
  return run;
}
