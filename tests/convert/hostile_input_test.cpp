// The command line against hostile names, paths and situations, with the real office and
// engine: nothing runs a command, loses a workbook or an old PDF, hangs, or fails silently.
#include "local_listener.h"
#include "pdf_tools.h"
#include "process_env.h"
#include "zip_archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kProgram = QStringLiteral(GRIDSCRIBE_EXE);
const QString kWorkbook = QStringLiteral(TEST_SOURCE_DIR "/tests/fixtures/multipage.xlsx");
const QString kCorrupt = QStringLiteral(TEST_SOURCE_DIR "/tests/fixtures/corrupt.xlsx");
const QString kFixtures = QStringLiteral(TEST_SOURCE_DIR "/tests/fixtures/");
// The password of the protected fixtures.
const QByteArray kPassword = "Tarnwick-2024";

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& data) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(data);
}

// A one-sheet workbook whose picture is not in it but linked: the picture's relationship
// points at target (TargetMode="External").
QByteArray LinkedPictureWorkbook(const QByteArray& target) {
  const QByteArray relationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  const QByteArray package = "http://schemas.openxmlformats.org/package/2006/relationships";
  const auto rels = [&](const QByteArray& type, const QByteArray& to, const QByteArray& mode) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"" + package +
           "\"><Relationship Id=\"rId1\" Type=\"" + relationships + "/" + type + "\" Target=\"" + to + "\"" +
           mode + "/></Relationships>";
  };
  return StoredZip({
      {"[Content_Types].xml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
       "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
       "<Default Extension=\"rels\" "
       "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
       "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
       "<Override PartName=\"/xl/workbook.xml\" "
       "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
       "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
       "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
       "<Override PartName=\"/xl/drawings/drawing1.xml\" "
       "ContentType=\"application/vnd.openxmlformats-officedocument.drawing+xml\"/></Types>"},
      {"_rels/.rels", rels("officeDocument", "xl/workbook.xml", "")},
      {"xl/workbook.xml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook "
       "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"" +
           relationships +
           "\"><sheets><sheet name=\"Linked\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels", rels("worksheet", "worksheets/sheet1.xml", "")},
      {"xl/worksheets/sheet1.xml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
       "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"" +
           relationships +
           "\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Above a linked "
           "picture</t></is></c></row>"
           "<row r=\"20\"><c r=\"A20\" t=\"inlineStr\"><is><t>Below it</t></is></c></row></sheetData>"
           "<drawing r:id=\"rId1\"/></worksheet>"},
      {"xl/worksheets/_rels/sheet1.xml.rels", rels("drawing", "../drawings/drawing1.xml", "")},
      {"xl/drawings/drawing1.xml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xdr:wsDr "
       "xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
       "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" xmlns:r=\"" +
           relationships +
           "\"><xdr:twoCellAnchor><xdr:from><xdr:col>1</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>2</"
           "xdr:row>"
           "<xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>5</xdr:col><xdr:colOff>0</xdr:colOff>"
           "<xdr:row>15</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to><xdr:pic><xdr:nvPicPr>"
           "<xdr:cNvPr id=\"2\" name=\"Linked picture\"/><xdr:cNvPicPr/></xdr:nvPicPr><xdr:blipFill>"
           "<a:blip r:link=\"rId1\"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill><xdr:spPr>"
           "<a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"2000000\" cy=\"2000000\"/></a:xfrm>"
           "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic><xdr:clientData/>"
           "</xdr:twoCellAnchor></xdr:wsDr>"},
      {"xl/drawings/_rels/drawing1.xml.rels", rels("image", target, " TargetMode=\"External\"")},
  });
}

// A red picture of 16 x 16 pixels.
const QByteArray kRedPng = QByteArray(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x10\x00\x00\x00\x10"
    "\x08\x02\x00\x00\x00\x90\x91\x68\x36\x00\x00\x00\x16\x49\x44\x41\x54\x78\xda\x63\xf8\xcf\xc0\x40"
    "\x12\x62\x18\xd5\x30\xaa\x61\xf8\x6a\x00\x00\x90\xf9\xff\x01\xf2\xee\xe8\x57\x00\x00\x00\x00\x49"
    "\x45\x4e\x44\xae\x42\x60\x82",
    79);

// The pictures pdfimages lists in a PDF (its two heading lines left out).
int PictureCount(const QString& pdf) {
  const QStringList lines =
      Shell(QStringLiteral("pdfimages -list '%1'").arg(pdf)).split(u'\n', Qt::SkipEmptyParts);
  return static_cast<int>(lines.size()) - 2;
}

// Whether any file under folder holds text (a password must reach no file).
bool AnyFileHolds(const QString& folder, const QByteArray& text) {
  return !Shell(QStringLiteral("grep -rlF -- '%1' '%2'").arg(QString::fromUtf8(text), folder)).isEmpty();
}

// A password file outside the row's world, so that searching the row finds no password.
QString PasswordFile(const QString& root, const QByteArray& password) {
  const QString path = root + QStringLiteral("/password-") + QString::fromUtf8(password.toHex());
  WriteAll(path, password + "\n");
  return path;
}

// One row's world: its own working folder, temporary folder and settings; the office
// profile (slow to make) is shared by all rows.
struct Row {
  QString dir;  // working folder of the run
  QProcessEnvironment environment;
  std::shared_ptr<void> mount;  // a small file system of the row's, unmounted with it
  QString Path(const QString& name) const { return dir + u'/' + name; }
};

// Mounts a file system of sizeKiB on folder (made if missing) for as long as the row lives;
// false where this process may not mount (not root, or no such right in a container).
bool MountSmallDisk(Row& row, const QString& folder, int sizeKiB) {
  QDir().mkpath(folder);
  const QByteArray target = QFile::encodeName(folder);
  const QByteArray options = QStringLiteral("size=%1k,mode=0700").arg(sizeKiB).toLatin1();
  if (mount("tmpfs", target.constData(), "tmpfs", 0, options.constData()) != 0) return false;
  row.mount = std::shared_ptr<void>(nullptr, [target](void*) { umount2(target.constData(), MNT_DETACH); });
  return true;
}

// Fills the disk holding folder up to about leftKiB of free space.
void FillDisk(const QString& folder, int leftKiB) {
  QFile filler(folder + QStringLiteral("/filler"));
  if (!filler.open(QIODevice::WriteOnly)) return;
  const QByteArray block(1024, 'x');
  for (int i = 0; i < 1 << 20 && filler.write(block) == block.size(); ++i) {
  }
  filler.flush();
  filler.resize(filler.size() - leftKiB * 1024LL);
}

// A socket named as our offices name theirs that nothing listens on: what an office killed
// outright leaves in /tmp.
QString AbandonedOfficeSocket() {
  const QString path = QStringLiteral("/tmp/OSL_PIPE_%1_gridscribe-test-%2").arg(getuid()).arg(getpid());
  const QByteArray name = QFile::encodeName(path);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, name.constData(), name.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  unlink(name.constData());
  bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  close(fd);
  return path;
}

// A process id that belonged to a process that has ended.
pid_t EndedProcessId() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

struct Case {
  const char* name;
  // Prepares the row and gives the arguments.
  std::function<QStringList(Row&)> arrange;
  int exitCode;
  const char* message;  // a part of standard error
  // Checks what was left behind.
  std::function<void(const Row&)> check;
};

class HostileInput : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_root.isValid());
    m_shared = ConversionEnvironment(m_root.path(), QStringLiteral(JOBCATCH_EXE));
  }

  Row NewRow(const char* name) {
    Row row;
    row.dir = m_root.filePath(QString::fromLatin1(name).replace(u' ', u'_'));
    QDir().mkpath(row.dir + QStringLiteral("/tmp"));
    QDir().mkpath(row.dir + QStringLiteral("/config"));
    row.environment = m_shared;
    row.environment.insert(QStringLiteral("TMPDIR"), row.dir + QStringLiteral("/tmp"));
    row.environment.insert(QStringLiteral("XDG_CONFIG_HOME"), row.dir + QStringLiteral("/config"));
    QFile::copy(kWorkbook, row.Path(QStringLiteral("book.xlsx")));
    return row;
  }

  QTemporaryDir m_root;
  QProcessEnvironment m_shared;
};

// A first run writes the default settings; then security is turned on with a stored
// owner password whose key file is lost.
void LoseTheKeyOfAStoredPassword(Row& row) {
  RunProgram(kProgram, {QStringLiteral("nothing")}, row.environment, 60000);
  const QString folder = row.dir + QStringLiteral("/config/Tarnwick");
  {
    QSettings settings(folder + QStringLiteral("/gridscribepro.conf"), QSettings::NativeFormat);
    settings.setValue(QStringLiteral("Option/bUseSecurity"), QStringLiteral("TRUE"));
    settings.setValue(QStringLiteral("Option/strOwnerPassword"), QByteArray(48, '\x07'));  // sealed bytes
  }
  QFile::remove(folder + QStringLiteral("/gridscribepro.key"));
}

TEST_F(HostileInput, EveryCaseFailsSafelyAndSaysWhy) {
  // Stands for a web server: whatever connects to it is counted.
  const LocalListener listener;
  ASSERT_GT(listener.Port(), 0);
  const Case cases[] = {
      {"linked picture on a web server",
       [&listener](Row& row) {
         WriteAll(
             row.Path(QStringLiteral("linked.xlsx")),
             LinkedPictureWorkbook("http://127.0.0.1:" + QByteArray::number(listener.Port()) + "/red.png"));
         return QStringList{QStringLiteral("-i"), QStringLiteral("linked.xlsx")};
       },
       0, "",
       [&listener](const Row& row) {
         EXPECT_EQ(listener.Connections(), 0);
         EXPECT_EQ(PictureCount(row.Path(QStringLiteral("linked.pdf"))), 0);
         EXPECT_TRUE(Shell(QStringLiteral("pdftotext '%1' -").arg(row.Path(QStringLiteral("linked.pdf"))))
                         .contains(QStringLiteral("Below it")));
       }},
      {"linked picture in a private folder",
       [](Row& row) {
         QDir().mkpath(row.Path(QStringLiteral("private")));
         WriteAll(row.Path(QStringLiteral("private/red.png")), kRedPng);
         chmod(QFile::encodeName(row.Path(QStringLiteral("private"))).constData(), 0700);
         WriteAll(row.Path(QStringLiteral("linked.xlsx")),
                  LinkedPictureWorkbook(
                      QUrl::fromLocalFile(row.Path(QStringLiteral("private/red.png"))).toEncoded()));
         return QStringList{QStringLiteral("-i"), QStringLiteral("linked.xlsx")};
       },
       0, "",
       [](const Row& row) {
         EXPECT_GT(PageCount(row.Path(QStringLiteral("linked.pdf"))), 0);
         EXPECT_EQ(PictureCount(row.Path(QStringLiteral("linked.pdf"))), 0);
       }},
      {"protected workbook without a password",
       [](Row& row) {
         QFile::copy(kFixtures + QStringLiteral("encrypted-agile.xlsx"),
                     row.Path(QStringLiteral("locked.xlsx")));
         return QStringList{QStringLiteral("-i"), QStringLiteral("locked.xlsx")};
       },
       254, "the workbook is protected by a password",
       [](const Row& row) { EXPECT_FALSE(QFile::exists(row.Path(QStringLiteral("locked.pdf")))); }},
      {"protected workbook with a wrong password",
       [this](Row& row) {
         QFile::copy(kFixtures + QStringLiteral("encrypted.xls"), row.Path(QStringLiteral("locked.xls")));
         return QStringList{QStringLiteral("--password-file"),
                            PasswordFile(m_root.path(), "Not-the-password"), QStringLiteral("-i"),
                            QStringLiteral("locked.xls")};
       },
       254, "wrong password",
       [](const Row& row) {
         EXPECT_FALSE(QFile::exists(row.Path(QStringLiteral("locked.pdf"))));
         EXPECT_FALSE(AnyFileHolds(row.dir, "Not-the-password"));
       }},
      {"protected workbooks with their password",
       [this](Row& row) {
         QFile::copy(kFixtures + QStringLiteral("encrypted-agile.xlsx"),
                     row.Path(QStringLiteral("agile.xlsx")));
         return QStringList{QStringLiteral("--password-file"), PasswordFile(m_root.path(), kPassword),
                            QStringLiteral("-i"), QStringLiteral("agile.xlsx")};
       },
       0, "",
       [](const Row& row) {
         EXPECT_EQ(PageCount(row.Path(QStringLiteral("agile.pdf"))), 10);
         EXPECT_FALSE(AnyFileHolds(row.dir, kPassword));
       }},
      {"unreadable password file",
       [](Row&) {
         return QStringList{QStringLiteral("--password-file"), QStringLiteral("missing.txt"),
                            QStringLiteral("-i"), QStringLiteral("book.xlsx")};
       },
       253, "the password cannot be read from missing.txt",
       [](const Row& row) { EXPECT_FALSE(QFile::exists(row.Path(QStringLiteral("book.pdf")))); }},
      {"pipe in a derived name",
       [](Row& row) {
         QFile::copy(kWorkbook, row.Path(QStringLiteral("|touch x;.xlsx")));
         return QStringList{QStringLiteral("-i"), QStringLiteral("|touch x;.xlsx")};
       },
       0, "",
       [](const Row& row) {
         EXPECT_FALSE(QFile::exists(row.Path(QStringLiteral("x"))));
         EXPECT_GT(PageCount(row.Path(QStringLiteral("|touch x;.pdf"))), 0);
       }},
      {"pipe as the output",
       [](Row&) {
         return QStringList{QStringLiteral("-i"), QStringLiteral("book.xlsx"), QStringLiteral("-o"),
                            QStringLiteral("|touch y")};
       },
       0, "",
       [](const Row& row) {
         EXPECT_FALSE(QFile::exists(row.Path(QStringLiteral("y"))));
         EXPECT_GT(PageCount(row.Path(QStringLiteral("|touch y"))), 0);
       }},
      {"output is the workbook",
       [](Row&) {
         return QStringList{QStringLiteral("-r"), QStringLiteral("-i"), QStringLiteral("book.xlsx"),
                            QStringLiteral("-o"), QStringLiteral("./book.xlsx")};
       },
       254, "is the workbook itself",
       [](const Row& row) { EXPECT_EQ(ReadAll(row.Path(QStringLiteral("book.xlsx"))), ReadAll(kWorkbook)); }},
      {"workbook is a pipe",
       [](Row& row) {
         mkfifo(QFile::encodeName(row.Path(QStringLiteral("f.xlsx"))).constData(), 0600);
         return QStringList{QStringLiteral("-i"), QStringLiteral("f.xlsx")};
       },
       255, "not a regular file", [](const Row&) {}},
      {"range past the end",
       [](Row&) {
         return QStringList{QStringLiteral("-f"), QStringLiteral("50"), QStringLiteral("-l"),
                            QStringLiteral("60"), QStringLiteral("-i"), QStringLiteral("book.xlsx")};
       },
       254, "pages 50 to 60 do not exist",
       [](const Row& row) { EXPECT_FALSE(QFile::exists(row.Path(QStringLiteral("book.pdf")))); }},
      {"failed replace keeps the old PDF",
       [](Row& row) {
         QFile::copy(kCorrupt, row.Path(QStringLiteral("bad.xlsx")));
         WriteAll(row.Path(QStringLiteral("bad.pdf")), "old pdf");
         return QStringList{QStringLiteral("-r"), QStringLiteral("-i"), QStringLiteral("bad.xlsx")};
       },
       254, "bad.xlsx",
       [](const Row& row) {
         EXPECT_EQ(ReadAll(row.Path(QStringLiteral("bad.pdf"))), QByteArray("old pdf"));
       }},
      {"missing output folder",
       [](Row&) {
         return QStringList{QStringLiteral("-i"), QStringLiteral("book.xlsx"), QStringLiteral("-o"),
                            QStringLiteral("missing/book.pdf")};
       },
       254, "does not exist", [](const Row&) {}},
      {"unreadable stored password",
       [](Row& row) {
         LoseTheKeyOfAStoredPassword(row);
         return QStringList{QStringLiteral("-i"), QStringLiteral("book.xlsx")};
       },
       254, "stored document passwords cannot be read",
       [](const Row& row) {
         EXPECT_FALSE(QFile::exists(row.Path(QStringLiteral("book.pdf"))));
         const QSettings settings(row.dir + QStringLiteral("/config/Tarnwick/gridscribepro.conf"),
                                  QSettings::NativeFormat);
         EXPECT_EQ(settings.value(QStringLiteral("Option/strOwnerPassword")).toByteArray(),
                   QByteArray(48, '\x07'));
       }},
      {"squatted private folder",
       [](Row& row) {
         const QString folder = row.dir + QStringLiteral("/tmp/gridscribe-") + QString::number(geteuid());
         QDir().mkpath(folder);
         chmod(QFile::encodeName(folder).constData(), 0777);  // as another user's would be: open to all
         return QStringList{QStringLiteral("-i"), QStringLiteral("book.xlsx")};
       },
       254, "cannot be trusted",
       [](const Row& row) { EXPECT_FALSE(QFile::exists(row.Path(QStringLiteral("book.pdf")))); }},
      {"cache folder that cannot be made",
       [](Row& row) {
         // A file where the cache folder should be: no lock, profile or slot can be made there.
         WriteAll(row.Path(QStringLiteral("cache")), "a file");
         row.environment.insert(QStringLiteral("XDG_CACHE_HOME"), row.Path(QStringLiteral("cache")));
         return QStringList{QStringLiteral("-i"), QStringLiteral("book.xlsx")};
       },
       254, "cannot create",
       [](const Row& row) { EXPECT_FALSE(QFile::exists(row.Path(QStringLiteral("book.pdf")))); }},
      {"empty workbook",
       [](Row& row) {
         WriteAll(row.Path(QStringLiteral("empty.xlsx")), QByteArray());
         return QStringList{QStringLiteral("-i"), QStringLiteral("empty.xlsx")};
       },
       254, "the file is empty",
       [](const Row& row) { EXPECT_FALSE(QFile::exists(row.Path(QStringLiteral("empty.pdf")))); }},
      {"security without an owner password",
       [](Row& row) {
         RunProgram(kProgram, {QStringLiteral("nothing")}, row.environment, 60000);
         QSettings settings(row.dir + QStringLiteral("/config/Tarnwick/gridscribepro.conf"),
                            QSettings::NativeFormat);
         settings.setValue(QStringLiteral("Option/bUseSecurity"), QStringLiteral("TRUE"));
         return QStringList{QStringLiteral("-i"), QStringLiteral("book.xlsx")};
       },
       254, "owner password is empty",
       [](const Row& row) { EXPECT_FALSE(QFile::exists(row.Path(QStringLiteral("book.pdf")))); }},
      {"full output disk keeps the old PDF",
       [](Row& row) {
         if (!MountSmallDisk(row, row.Path(QStringLiteral("small")), 64)) return QStringList();
         WriteAll(row.Path(QStringLiteral("small/out.pdf")), "old pdf");
         FillDisk(row.Path(QStringLiteral("small")), 8);
         return QStringList{QStringLiteral("-r"), QStringLiteral("-i"), QStringLiteral("book.xlsx"),
                            QStringLiteral("-o"), QStringLiteral("small/out.pdf")};
       },
       254, "disk is full",
       [](const Row& row) {
         EXPECT_EQ(ReadAll(row.Path(QStringLiteral("small/out.pdf"))), QByteArray("old pdf"));
         EXPECT_EQ(FolderEntries(row.Path(QStringLiteral("small"))),
                   (QStringList{QStringLiteral("filler"), QStringLiteral("out.pdf")}));
       }},
      {"full private folder",
       [](Row& row) {
         if (!MountSmallDisk(row, row.Path(QStringLiteral("tmp")), 256)) return QStringList();
         FillDisk(row.Path(QStringLiteral("tmp")), 24);
         return QStringList{QStringLiteral("-i"), QStringLiteral("book.xlsx")};
       },
       254, "disk is full",
       [](const Row& row) { EXPECT_FALSE(QFile::exists(row.Path(QStringLiteral("book.pdf")))); }},
      {"terminal sequences and a line end in a name",
       [](Row& row) {
         QFile::copy(kCorrupt, row.Path(QStringLiteral("\x1b]0;TITLE\x07\x1b[2J\nline.xlsx")));
         return QStringList{QStringLiteral("-i"), QStringLiteral("\x1b]0;TITLE\x07\x1b[2J\nline.xlsx")};
       },
       254, "gridscribe: \\x1b]0;TITLE\\x07\\x1b[2J\\nline.xlsx: ", [](const Row&) {}},
      {"missing workbook is named",
       [](Row&) {
         return QStringList{QStringLiteral("-i"), QStringLiteral("gone\x1b[2J.xlsx")};
       },
       255, "The source file doesn't exist.\ngridscribe: gone\\x1b[2J.xlsx\n", [](const Row&) {}},
      {"pending file and office socket of a killed run",
       [](Row& row) {
         EXPECT_TRUE(QFileInfo(AbandonedOfficeSocket()).exists());
         WriteAll(row.Path(QStringLiteral(".book.pdf.%1.aBcDeF.part").arg(EndedProcessId())), "half");
         WriteAll(row.Path(QStringLiteral(".book.pdf.1.aBcDeF.part")), "init's: not ours to judge");
         return QStringList{QStringLiteral("-i"), QStringLiteral("book.xlsx")};
       },
       0, "",
       [](const Row& row) {
         EXPECT_GT(PageCount(row.Path(QStringLiteral("book.pdf"))), 0);
         EXPECT_FALSE(
             QFileInfo(QStringLiteral("/tmp/OSL_PIPE_%1_gridscribe-test-%2").arg(getuid()).arg(getpid()))
                 .exists());
         QFile::remove(row.Path(QStringLiteral(".book.pdf.1.aBcDeF.part")));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Row row = NewRow(c.name);
    const QStringList arguments = c.arrange(row);
    if (arguments.isEmpty()) {
      std::printf("[ SKIPPED  ] %s: this process may not mount a small disk\n", c.name);
      continue;
    }
    const ProcessResult result = RunProgram(kProgram, arguments, row.environment, 300000, row.dir);
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.standardError.toStdString();
    EXPECT_TRUE(result.standardError.contains(QString::fromUtf8(c.message)))
        << result.standardError.toStdString();
    EXPECT_FALSE(result.standardError.contains(QStringLiteral("another instance")));
    // Nothing from a name acts on the operator's terminal.
    EXPECT_FALSE(result.standardError.contains(u'\x1b') || result.standardError.contains(u'\x07'))
        << result.standardError.toStdString();
    c.check(row);
    for (const QString& entry : FolderEntries(row.dir))
      EXPECT_FALSE(entry.endsWith(QStringLiteral(".part"))) << entry.toStdString();
    EXPECT_EQ(LeftoverOffices(m_root.path()), QStringList());
  }
}

// Two runs started at once into one new PDF without -r: one writes it, the other fails
// saying it exists, and the PDF is one whole workbook's, never a mix or a silent loss.
TEST_F(HostileInput, TwoRunsIntoOneNewPdfNeverReplaceEachOther) {
  Row row = NewRow("two runs one pdf");
  QFile::copy(QStringLiteral(TEST_SOURCE_DIR "/examples/sales.xlsx"), row.Path(QStringLiteral("a.xlsx")));
  QFile::copy(QStringLiteral(TEST_SOURCE_DIR "/examples/inventory.xls"), row.Path(QStringLiteral("b.xls")));
  const QString texts[] = {QStringLiteral("Quarterly sales"), QStringLiteral("Article")};
  QProcess runs[2];
  const QString workbooks[] = {QStringLiteral("a.xlsx"), QStringLiteral("b.xls")};
  for (int i = 0; i < 2; ++i) {
    runs[i].setProcessEnvironment(row.environment);
    runs[i].setWorkingDirectory(row.dir);
    runs[i].start(kProgram, {workbooks[i], QStringLiteral("same.pdf")});
  }
  int winners = 0;
  QString winnerText;
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(runs[i].waitForFinished(300000));
    const QString error = QString::fromUtf8(runs[i].readAllStandardError());
    if (runs[i].exitCode() == 0) {
      ++winners;
      winnerText = texts[i];
      continue;
    }
    EXPECT_EQ(runs[i].exitCode(), 254);
    EXPECT_TRUE(error.contains(QStringLiteral("same.pdf exists; use -r to replace it")))
        << error.toStdString();
  }
  EXPECT_EQ(winners, 1);
  const QString text = Shell(QStringLiteral("pdftotext '%1' -").arg(row.Path(QStringLiteral("same.pdf"))));
  EXPECT_TRUE(text.contains(winnerText)) << text.toStdString();
  EXPECT_EQ(Shell(QStringLiteral("qpdf --check '%1' >/dev/null 2>&1 && echo whole")
                      .arg(row.Path(QStringLiteral("same.pdf")))),
            QStringLiteral("whole\n"));
  for (const QString& entry : FolderEntries(row.dir))
    EXPECT_FALSE(entry.endsWith(QStringLiteral(".part"))) << entry.toStdString();
}

// Only a user other than root can be refused a folder by its permissions.
TEST_F(HostileInput, ReadOnlyOutputFolderIsNamed) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  Row row = NewRow("read only");
  QDir().mkpath(row.Path(QStringLiteral("locked")));
  chmod(QFile::encodeName(row.Path(QStringLiteral("locked"))).constData(), 0555);
  const ProcessResult result = RunProgram(kProgram,
                                          {QStringLiteral("-i"), QStringLiteral("book.xlsx"),
                                           QStringLiteral("-o"), QStringLiteral("locked/a.pdf")},
                                          row.environment, 300000, row.dir);
  EXPECT_EQ(result.exitCode, 254);
  EXPECT_TRUE(result.standardError.contains(QStringLiteral("cannot be written")))
      << result.standardError.toStdString();
}

}  // namespace
