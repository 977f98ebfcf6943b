// gridscribe converting real workbooks from the command line, with the real office
// and the real engine, in a private world (settings, caches, temporary folder, driver
// package folder).
#include "pdf_tools.h"
#include "process_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

const QString kProgram = QStringLiteral(GRIDSCRIBE_EXE);
const QString kFixtures = QStringLiteral(TEST_SOURCE_DIR "/tests/fixtures/");
constexpr int kMultipagePages = MULTIPAGE_PAGES;

class CommandLineConversion : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_root = new QTemporaryDir();
    s_environment = IsolatedEnvironment(s_root->path());
    s_system = s_root->path() + QStringLiteral("/system");
    s_environment.insert(QStringLiteral("GRIDSCRIBE_SYSTEM_FOLDER"), s_system);
  }
  static void TearDownTestSuite() {
    delete s_root;
    s_root = nullptr;
  }

  void SetUp() override {
    WriteDriverConfiguration();
    m_out = s_root->path() + QStringLiteral("/out-") +
            QString::fromUtf8(testing::UnitTest::GetInstance()->current_test_info()->name());
    QDir().mkpath(m_out);
  }
  void TearDown() override { EXPECT_EQ(LeftoverOffices(s_root->path()), QStringList()); }

  static void WriteDriverConfiguration() {
    Shell(QStringLiteral("'%1/scripts/write-driver-config' '%2' '%3'")
              .arg(QStringLiteral(TEST_SOURCE_DIR), s_system, QStringLiteral(JOBCATCH_EXE)));
  }

  ProcessResult Convert(const QStringList& arguments) {
    return RunProgram(kProgram, arguments, s_environment, 600000);
  }

  QString Out(const QString& name) const { return m_out + u'/' + name; }

  QString LogText() const {
    QString text;
    const QString folder = s_root->path() + QStringLiteral("/tmp/gridscribe-") + QString::number(geteuid()) +
                           QStringLiteral("/gridscribepro/log");
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
      QFile file(folder + u'/' + name);
      file.open(QIODevice::ReadOnly);
      text += QString::fromUtf8(file.readAll());
    }
    return text;
  }

  static QTemporaryDir* s_root;
  static QProcessEnvironment s_environment;
  static QString s_system;
  QString m_out;
};

QTemporaryDir* CommandLineConversion::s_root = nullptr;
QProcessEnvironment CommandLineConversion::s_environment;
QString CommandLineConversion::s_system;

TEST_F(CommandLineConversion, WorkbooksBecomePdfsWithEveryPage) {
  struct Case {
    QString name;
    bool positional;  // gridscribe <XLS File> <PDF File> instead of -i / -o
  };
  for (const Case& c : {Case{QStringLiteral("multipage.xlsx"), false}, Case{QStringLiteral("multipage.xls"), false},
                        Case{QStringLiteral("multipage.xlsx"), true}}) {
    const QString& name = c.name;
    const QString pdf = Out(name + (c.positional ? QStringLiteral(".positional.pdf") : QStringLiteral(".pdf")));
    const QStringList arguments = c.positional ? QStringList{kFixtures + name, pdf}
                                               : QStringList{QStringLiteral("-i"), kFixtures + name,
                                                             QStringLiteral("-o"), pdf};
    const ProcessResult result = Convert(arguments);
    ASSERT_TRUE(result.finished) << name.toStdString();
    EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    EXPECT_EQ(PageCount(pdf), kMultipagePages) << name.toStdString();
    EXPECT_TRUE(LogText().contains(kFixtures + name + QStringLiteral(" was converted into ") + pdf +
                                   QStringLiteral(" successfully")));
  }
  EXPECT_FALSE(QFile::exists(s_root->path() + QStringLiteral("/tmp/gridscribe-") + QString::number(geteuid()) +
                             QStringLiteral("/temp0001.ps")));
}

TEST_F(CommandLineConversion, PageRangeSelectsPages) {
  struct Case {
    QStringList range;
    int pages;
  };
  const Case cases[] = {
      {{QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-l"), QStringLiteral("3")}, 2},
      {{QStringLiteral("-f"), QStringLiteral("5")}, kMultipagePages - 4},
      {{QStringLiteral("-l"), QStringLiteral("3")}, kMultipagePages},
      {{QStringLiteral("-f"), QStringLiteral("8"), QStringLiteral("-l"), QStringLiteral("5")}, kMultipagePages},
  };
  int index = 0;
  for (const Case& c : cases) {
    const QString pdf = Out(QStringLiteral("range%1.pdf").arg(index++));
    const ProcessResult result =
        Convert(c.range + QStringList{QStringLiteral("-i"), kFixtures + QStringLiteral("multipage.xlsx"),
                                      QStringLiteral("-o"), pdf});
    EXPECT_EQ(result.exitCode, 0) << c.range.join(u' ').toStdString();
    EXPECT_EQ(PageCount(pdf), c.pages) << c.range.join(u' ').toStdString();
  }
}

TEST_F(CommandLineConversion, ExistingPdfIsKeptWithoutReplaceSwitch) {
  const QString pdf = Out(QStringLiteral("existing.pdf"));
  {
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old content");
  }
  const QStringList arguments{QStringLiteral("-i"), kFixtures + QStringLiteral("multipage.xlsx"),
                              QStringLiteral("-o"), pdf};
  const ProcessResult kept = Convert(arguments);
  EXPECT_EQ(kept.exitCode, 254);
  QFile old(pdf);
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), QByteArray("old content"));
  old.close();

  const ProcessResult replaced = Convert(QStringList{QStringLiteral("-r")} + arguments);
  EXPECT_EQ(replaced.exitCode, 0) << replaced.standardError.toStdString();
  EXPECT_EQ(PageCount(pdf), kMultipagePages);
}

TEST_F(CommandLineConversion, OutputWithoutExtensionIsUsedAsGiven) {
  const QString pdf = Out(QStringLiteral("report"));
  const ProcessResult result = Convert({QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                        QStringLiteral("1"), QStringLiteral("-i"),
                                        kFixtures + QStringLiteral("multipage.xlsx"), QStringLiteral("-o"), pdf});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(PageCount(pdf), 1);
  EXPECT_FALSE(QFile::exists(pdf + QStringLiteral(".pdf")));
}

TEST_F(CommandLineConversion, StoredSecurityOptionsEncryptThePdf) {
  const QString settingsFile =
      s_environment.value(QStringLiteral("XDG_CONFIG_HOME")) + QStringLiteral("/Tarnwick/gridscribepro.conf");
  {
    // A first run writes the defaults; the user then turns security on.
    Convert({QStringLiteral("nothing")});
    QSettings settings(settingsFile, QSettings::NativeFormat);
    settings.setValue(QStringLiteral("Option/bUseSecurity"), QStringLiteral("TRUE"));
    settings.setValue(QStringLiteral("Option/strOwnerPassword"), QStringLiteral("owner-secret"));
    settings.setValue(QStringLiteral("Option/strUserPassword"), QStringLiteral("user-secret"));
  }
  const QString pdf = Out(QStringLiteral("secure.pdf"));
  const ProcessResult result = Convert({QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                        QStringLiteral("1"), QStringLiteral("-i"),
                                        kFixtures + QStringLiteral("multipage.xlsx"), QStringLiteral("-o"), pdf});
  {
    QSettings settings(settingsFile, QSettings::NativeFormat);
    settings.setValue(QStringLiteral("Option/bUseSecurity"), QStringLiteral("FALSE"));
  }
  EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
  EXPECT_TRUE(Shell(QStringLiteral("pdfinfo '%1'").arg(pdf)).contains(QStringLiteral("Incorrect password")));
  EXPECT_TRUE(Shell(QStringLiteral("qpdf --password=user-secret --show-encryption '%1'").arg(pdf))
                  .contains(QStringLiteral("R = 3")));
}

TEST_F(CommandLineConversion, BadWorkbooksFailCleanly) {
  for (const QString& name : {QStringLiteral("corrupt.xlsx"), QStringLiteral("encrypted.xlsx"),
                              QStringLiteral("random.xls"), QStringLiteral("text.xlsx")}) {
    const QString pdf = Out(name + QStringLiteral(".pdf"));
    const ProcessResult result = Convert({QStringLiteral("-i"), kFixtures + name, QStringLiteral("-o"), pdf});
    ASSERT_TRUE(result.finished) << name.toStdString();
    EXPECT_EQ(result.exitCode, 254) << name.toStdString();
    EXPECT_FALSE(QFile::exists(pdf)) << name.toStdString();
    EXPECT_TRUE(LogText().contains(kFixtures + name + QStringLiteral(" was converted into ") + pdf +
                                   QStringLiteral(", failed")))
        << name.toStdString();
    EXPECT_EQ(LeftoverOffices(s_root->path()), QStringList()) << name.toStdString();
  }
}

// Without the engine configuration the download is offered; without the printer
// definition the user is told to reinstall. Both fail before the office starts.
TEST_F(CommandLineConversion, MissingDriverPartsAreReported) {
  struct Case {
    QString removedFile;
    QString message;
  };
  const Case cases[] = {
      {QStringLiteral("/prnconf.ini"),
       QStringLiteral("In order to complete the conversion, please install the Tarnwick Print Driver. \n"
                      "If you have not download it, you can download it free from ")},
      {QStringLiteral("/psprint/psprint.conf"),
       QStringLiteral("You still have not installed a virtual printer, you need reinstall the program!")},
  };
  for (const Case& c : cases) {
    WriteDriverConfiguration();
    QFile::remove(s_system + c.removedFile);
    const QString pdf = Out(QStringLiteral("missing.pdf"));
    const ProcessResult result =
        Convert({QStringLiteral("-i"), kFixtures + QStringLiteral("multipage.xlsx"), QStringLiteral("-o"), pdf});
    EXPECT_EQ(result.exitCode, 254) << c.removedFile.toStdString();
    EXPECT_TRUE(result.standardError.contains(c.message)) << result.standardError.toStdString();
    EXPECT_FALSE(QFile::exists(pdf));
  }
}

}  // namespace
