// The office layer against the real office: starting and ending it, loading and printing
// workbooks, refusing bad files, and ending an office that hangs.
#include "office/office_application.h"
#include "office/office_folders.h"
#include "office_test_environment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <utility>

using office::OfficeApplication;
using office::OfficeError;
using office::OfficeLimits;
using office::OfficeWorkbook;
using office::OfficeWorkbooks;

namespace {

constexpr char kPrinter[] = "TarnwickPS";
// multipage.xlsx/.xls: a table of ten pages, each ending at a manual page break.
constexpr int kMultipagePages = 10;

QByteArray Head(const QString& path, int size) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.read(size) : QByteArray();
}

// The office's type name of what a call threw, or "" when it threw nothing.
template <class Call>
QString ErrorOf(Call&& call) {
  try {
    call();
  } catch (const OfficeError& e) {
    return e.typeName();
  }
  return QString();
}

// The group's members inside the office's namespace are reaped by whoever inherits them, a
// moment after the office itself: they get a few seconds.
void ExpectOfficeGone(long groupId) {
  for (int tries = 0; tries < 250 && office_test::ProcessGroupExists(groupId); ++tries) QThread::msleep(20);
  EXPECT_FALSE(office_test::ProcessGroupExists(groupId));
  EXPECT_EQ(office_test::OfficeChildren(), 0);
}

TEST(OfficeLifecycle, QuitEndsTheOfficeProcessGroupAndIsIdempotent) {
  office_test::Folder();
  auto office = OfficeApplication::Create();
  const long group = office->ProcessGroupId();
  ASSERT_GT(group, 0);
  EXPECT_TRUE(office->IsRunning());
  EXPECT_TRUE(office_test::ProcessGroupExists(group));

  office->Quit();
  EXPECT_FALSE(office->IsRunning());
  ExpectOfficeGone(group);
  office->Quit();
  EXPECT_EQ(ErrorOf([&] { office->Workbooks(); }), "terminated");
}

TEST(OfficeLifecycle, DestroyingTheApplicationEndsTheOffice) {
  office_test::Folder();
  long group = 0;
  {
    auto office = OfficeApplication::Create();
    group = office->ProcessGroupId();
  }
  ExpectOfficeGone(group);
}

// Run by the next test in a program of its own: starts an office, then is killed.
TEST(OfficeLifecycleHelper, StartsAnOfficeAndIsKilled) {
  if (qEnvironmentVariableIsEmpty("OFFICE_TEST_HELPER")) GTEST_SKIP() << "run by another test";
  auto office = OfficeApplication::Create();
  std::printf("office group %ld\n", office->ProcessGroupId());
  std::fflush(stdout);
  kill(getpid(), SIGKILL);
}

TEST(OfficeLifecycle, OfficeDoesNotOutliveAKilledProgram) {
  office_test::Folder();
  QProcess helper;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("OFFICE_TEST_HELPER", "1");
  helper.setProcessEnvironment(env);
  helper.start(QStringLiteral("/proc/self/exe"), {"--gtest_filter=OfficeLifecycleHelper.*"});
  const qint64 helperId = helper.processId();
  ASSERT_TRUE(helper.waitForFinished(120000));
  const QString output = QString::fromLocal8Bit(helper.readAllStandardOutput());
  const long group = output.section("office group ", 1).section('\n', 0, 0).toLong();
  ASSERT_GT(group, 0) << output.toStdString();
  // The office gets its end signal at once. Its orphans come to the nearest child subreaper:
  // this process, which has run offices of its own, so it reaps them here.
  for (int i = 0; i < 150 && office_test::ProcessGroupExists(group); ++i) {
    while (waitpid(-static_cast<pid_t>(group), nullptr, WNOHANG) > 0) {
    }
    QThread::msleep(100);
  }
  EXPECT_FALSE(office_test::ProcessGroupExists(group));
  // Nobody ended the office in order, so its pipe's socket is left over.
  QFile::remove(QStringLiteral("/tmp/OSL_PIPE_%1_gridscribe-%2-1").arg(getuid()).arg(helperId));
}

// A single office serves the cases that leave it usable.
class OfficeWorkbookTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    office_test::Folder();
    office_ = OfficeApplication::Create().release();
    workbooks_ = office_->Workbooks().release();
  }
  static void TearDownTestSuite() {
    const long group = office_->ProcessGroupId();
    delete workbooks_;
    delete office_;
    ExpectOfficeGone(group);
  }
  // A folder of this test, named with a blank and letters outside ASCII, in the slot folder:
  // the confined office reads and writes there.
  QString CaseFolder() {
    office_test::Folder();
    const QString folder = office::SlotFolder(0) + QStringLiteral("Übersicht März ") +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    QDir().mkpath(folder);
    return folder;
  }
  QString CopyFixture(const QString& name) {
    const QString copy = CaseFolder() + QStringLiteral("/Tabelle Größe ") + name;
    QFile::remove(copy);
    QFile::copy(office_test::FixturePath(name), copy);
    return copy;
  }

  static OfficeApplication* office_;
  static OfficeWorkbooks* workbooks_;
};

OfficeApplication* OfficeWorkbookTest::office_ = nullptr;
OfficeWorkbooks* OfficeWorkbookTest::workbooks_ = nullptr;

TEST_F(OfficeWorkbookTest, PrintsWorkbooksToPdfPrintJobs) {
  const struct {
    const char* fixture;
    const char* filter;
  } cases[] = {
      {"multipage.xlsx", "Calc MS Excel 2007 XML"},
      {"multipage.xls", "MS Excel 97"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    const QString psPath = CaseFolder() + QStringLiteral("/Ausgabe äö ") + c.fixture + ".pdf";
    std::unique_ptr<OfficeWorkbook> workbook = workbooks_->Open(CopyFixture(c.fixture));
    EXPECT_EQ(workbook->FilterName(), c.filter);
    workbook->PrintOut(kPrinter, psPath, QString());
    workbook->SetSaved();
    workbook->Close();
    workbook->Close();
    EXPECT_EQ(ErrorOf([&] { workbook->FilterName(); }), "closed");
    EXPECT_EQ(Head(psPath, 5), "%PDF-");
    EXPECT_EQ(office_test::PdfPages(psPath), kMultipagePages);
  }
}

TEST_F(OfficeWorkbookTest, PageRangePrintsExactlyThosePages) {
  const QString all = CaseFolder() + "/all.pdf";
  const QString range = CaseFolder() + "/range.pdf";
  std::unique_ptr<OfficeWorkbook> workbook = workbooks_->Open(office_test::FixturePath("multipage.xlsx"));
  workbook->PrintOut(kPrinter, all, QString());
  workbook->PrintOut(kPrinter, range, "2-3");
  workbook->Close();

  ASSERT_EQ(office_test::PdfPages(range), 2);
  const QByteArrayList allPages = office_test::RenderedPages(all);
  const QByteArrayList rangePages = office_test::RenderedPages(range);
  ASSERT_EQ(allPages.size(), kMultipagePages);
  ASSERT_EQ(rangePages.size(), 2);
  EXPECT_NE(allPages[1], allPages[2]);
  EXPECT_EQ(rangePages[0], allPages[1]);
  EXPECT_EQ(rangePages[1], allPages[2]);
}

TEST_F(OfficeWorkbookTest, PrintingToAnUnknownPrinterFailsAndWritesNothing) {
  // The office itself would print to its default printer instead.
  const QString psPath = CaseFolder() + "/unknown.pdf";
  std::unique_ptr<OfficeWorkbook> workbook = workbooks_->Open(office_test::FixturePath("multipage.xlsx"));
  EXPECT_EQ(ErrorOf([&] { workbook->PrintOut("NoSuchPrinter", psPath, QString()); }), "printer");
  EXPECT_FALSE(QFile::exists(psPath));
  workbook->Close();
}

TEST_F(OfficeWorkbookTest, FilesThatAreNoWorkbookDoNotLoadAndTheOfficeStaysUsable) {
  const struct {
    const char* fixture;
    const char* error;
  } cases[] = {
      {"corrupt.xlsx", "load"},        // a workbook cut in half
      {"notbook.xlsx", "load"},        // a zip archive holding no workbook
      {"encrypted.xlsx", "password"},  // no password given
      {"missing.xlsx", "com.sun.star.lang.IllegalArgumentException"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    EXPECT_EQ(ErrorOf([&] { workbooks_->Open(office_test::FixturePath(c.fixture)); }), c.error);
    EXPECT_TRUE(office_->IsRunning());
  }
  // Plain text opens as a text document where the office's word processor is installed, and
  // fails to load where it is not; either way never as a spreadsheet, which is what the
  // converter's refusal rests on.
  try {
    std::unique_ptr<OfficeWorkbook> document = workbooks_->Open(office_test::FixturePath("text.xlsx"));
    EXPECT_NE(document->Filter().documentService, "com.sun.star.sheet.SpreadsheetDocument");
    document->Close();
  } catch (const OfficeError& e) {
    EXPECT_EQ(e.typeName(), "load");
  }
  EXPECT_TRUE(office_->IsRunning());
  // Random bytes are not refused: the office reads them as delimited text.
  const struct {
    const char* fixture;
    const char* filter;
  } loadable[] = {
      {"random.xls", "Text - txt - csv (StarCalc)"},
      {"multipage.xls", "MS Excel 97"},
  };
  for (const auto& c : loadable) {
    std::unique_ptr<OfficeWorkbook> workbook = workbooks_->Open(office_test::FixturePath(c.fixture));
    EXPECT_EQ(workbook->FilterName(), c.filter);
    workbook->Close();
  }
}

// Workbooks protected by a password open with it, in both Excel formats; without it, or with
// a wrong one, the load fails at once and says which, and the office stays usable.
TEST_F(OfficeWorkbookTest, ProtectedWorkbooksOpenOnlyWithTheirPassword) {
  const char* const fixtures[] = {"encrypted.xlsx", "encrypted-agile.xlsx", "encrypted.xls"};
  for (const char* fixture : fixtures) {
    SCOPED_TRACE(fixture);
    const QString path = CopyFixture(fixture);
    for (const auto& [password, message] : {std::pair{"", "the workbook is protected by a password"},
                                            std::pair{"Tarnwick-2023", "wrong password"}}) {
      try {
        workbooks_->Open(path, QString::fromUtf8(password));
        ADD_FAILURE() << "opened with '" << password << "'";
      } catch (const OfficeError& e) {
        EXPECT_EQ(e.typeName(), "password");
        EXPECT_EQ(e.message(), message);
      }
    }
    const QString psPath = CaseFolder() + QStringLiteral("/opened.pdf");
    std::unique_ptr<OfficeWorkbook> workbook = workbooks_->Open(path, QStringLiteral("Tarnwick-2024"));
    workbook->PrintOut(kPrinter, psPath, QString());
    workbook->Close();
    EXPECT_EQ(office_test::PdfPages(psPath), kMultipagePages);
    EXPECT_TRUE(office_->IsRunning());
  }
}

// Each of these cases ends its office.
TEST(OfficeFailure, HungOfficeTimesOutAndIsEnded) {
  office_test::Folder();
  OfficeLimits limits;
  limits.call = std::chrono::seconds(3);
  auto office = OfficeApplication::Create(limits);
  auto workbooks = office->Workbooks();
  const long group = office->ProcessGroupId();
  ASSERT_EQ(kill(-static_cast<pid_t>(group), SIGSTOP), 0);

  EXPECT_EQ(ErrorOf([&] { workbooks->Open(office_test::FixturePath("multipage.xlsx")); }), "timeout");
  EXPECT_FALSE(office->IsRunning());
  ExpectOfficeGone(group);
  EXPECT_EQ(ErrorOf([&] { workbooks->Open(office_test::FixturePath("multipage.xlsx")); }), "terminated");
  office->Quit();
}

TEST(OfficeFailure, OfficeThatDiesIsReportedAndReaped) {
  office_test::Folder();
  auto office = OfficeApplication::Create();
  auto workbooks = office->Workbooks();
  std::unique_ptr<OfficeWorkbook> workbook = workbooks->Open(office_test::FixturePath("multipage.xlsx"));
  const long group = office->ProcessGroupId();
  ASSERT_EQ(kill(-static_cast<pid_t>(group), SIGKILL), 0);

  EXPECT_EQ(ErrorOf([&] { workbook->FilterName(); }), "terminated");
  EXPECT_FALSE(office->IsRunning());
  ExpectOfficeGone(group);
  EXPECT_EQ(ErrorOf([&] { workbook->Close(); }), "terminated");
  office->Quit();
}

}  // namespace
