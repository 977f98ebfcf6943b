#include "convert/pending_pdf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// The id of a process that has ended and been reaped.
qint64 EndedProcessId() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

class PendingFiles : public testing::Test {
 protected:
  QString Path(const QString& name) const { return m_dir.filePath(name); }
  void Write(const QString& name, const QByteArray& text) const {
    QFile file(Path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
  QStringList Entries() const {
    return QDir(m_dir.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  }
  QTemporaryDir m_dir;
};

// A pending file of a run that is gone goes when the next run writes the same PDF; a
// living run's, another PDF's, a name not of our making and a link stay.
TEST_F(PendingFiles, OnlyAbandonedPendingFilesOfThatPdfAreRemoved) {
  const qint64 ended = EndedProcessId();
  const QString gone = QString::number(ended);
  const struct {
    QString name;
    bool removed;
  } cases[] = {
      {QStringLiteral(".book.pdf.%1.aBcDeF.part").arg(gone), true},
      {QStringLiteral(".book.pdf.%1.aBcDeF.part").arg(getpid()), false},  // this run: alive
      {QStringLiteral(".book.pdf.1.aBcDeF.part"), false},                 // init: alive
      {QStringLiteral(".other.pdf.%1.aBcDeF.part").arg(gone), false},     // another PDF
      {QStringLiteral(".book.pdf.%1.part").arg(gone), false},             // not our naming
      {QStringLiteral(".book.pdf.x%1.aBcDeF.part").arg(gone), false},
      {QStringLiteral(".book.pdf.%1.aB.cD.part").arg(gone), false},
  };
  for (const auto& c : cases) Write(c.name, "half");
  Write(QStringLiteral("victim"), "keep");
  const QString link = QStringLiteral(".book.pdf.%1.gHiJkL.part").arg(gone);
  ASSERT_TRUE(QFile::link(Path(QStringLiteral("victim")), Path(link)));
  {
    const PendingPdf pending(Path(QStringLiteral("book.pdf")), PendingPdf::Replace::Refused);
    ASSERT_TRUE(pending.IsCreated()) << pending.Error().toStdString();
    EXPECT_TRUE(
        QFileInfo(pending.Path()).fileName().startsWith(QStringLiteral(".book.pdf.%1.").arg(getpid())));
  }
  for (const auto& c : cases) EXPECT_EQ(QFile::exists(Path(c.name)), !c.removed) << c.name.toStdString();
  EXPECT_TRUE(QFileInfo(Path(link)).isSymLink());
  EXPECT_EQ(QFileInfo(Path(QStringLiteral("victim"))).size(), 4);
}

// Uncommitted, the file goes; committed without replacing, an existing PDF is kept and the
// pending file goes with the object.
TEST_F(PendingFiles, NothingStaysButTheCommittedPdf) {
  {
    const PendingPdf dropped(Path(QStringLiteral("book.pdf")), PendingPdf::Replace::Refused);
    ASSERT_TRUE(dropped.IsCreated());
  }
  EXPECT_EQ(Entries(), QStringList());

  Write(QStringLiteral("book.pdf"), "old");
  {
    PendingPdf refused(Path(QStringLiteral("book.pdf")), PendingPdf::Replace::Refused);
    EXPECT_FALSE(refused.Commit());
    EXPECT_TRUE(refused.FoundTarget());
  }
  EXPECT_EQ(Entries(), QStringList{QStringLiteral("book.pdf")});
  EXPECT_EQ(QFileInfo(Path(QStringLiteral("book.pdf"))).size(), 3);

  {
    PendingPdf replacing(Path(QStringLiteral("book.pdf")), PendingPdf::Replace::Allowed);
    EXPECT_TRUE(replacing.Commit()) << replacing.Error().toStdString();
  }
  EXPECT_EQ(Entries(), QStringList{QStringLiteral("book.pdf")});
  EXPECT_EQ(QFileInfo(Path(QStringLiteral("book.pdf"))).size(), 0);
}

}  // namespace
