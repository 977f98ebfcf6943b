// The command line against hostile names, paths and situations, with the real office and
// engine: nothing runs a command, loses a workbook or an old PDF, hangs, or fails silently.
#include "local_listener.h"
#include "pdf_tools.h"
#include "process_env.h"
#include "zip_archive.h"

#include <QCryptographicHash>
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

// Text as it may stand in an XML attribute or element.
QByteArray XmlEscaped(const QByteArray& text) {
  return QByteArray(text)
      .replace("&", "&amp;")
      .replace("<", "&lt;")
      .replace(">", "&gt;")
      .replace("\"", "&quot;");
}

const QByteArray kMainNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const QByteArray kRelationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

QByteArray PackageRelationship(const QByteArray& type, const QByteArray& target,
                               const QByteArray& mode = "") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
         "Type=\"" +
         kRelationships + "/" + type + "\" Target=\"" + target + "\"" + mode + "/></Relationships>";
}

// The parts of a one-sheet workbook around the sheet's XML; withStrings adds a shared strings
// part (its content given separately), moreTypes the content types of more parts.
QList<QPair<QByteArray, QByteArray>> OneSheetParts(const QByteArray& sheet, bool withStrings = false,
                                                   const QByteArray& moreTypes = "") {
  const QByteArray strings =
      QByteArray(withStrings ? "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/"
                               "vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
                             : "") +
      moreTypes;
  const QByteArray workbookRelationships =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
      "Type=\"" +
      kRelationships + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>" +
      (withStrings ? "<Relationship Id=\"rId2\" Type=\"" + kRelationships +
                         "/sharedStrings\" Target=\"sharedStrings.xml\"/>"
                   : QByteArray()) +
      "</Relationships>";
  return {
      {"[Content_Types].xml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
       "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
       "<Default Extension=\"rels\" "
       "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
       "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
       "<Override PartName=\"/xl/workbook.xml\" "
       "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
       "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
       "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>" +
           strings + "</Types>"},
      {"_rels/.rels", PackageRelationship("officeDocument", "xl/workbook.xml")},
      {"xl/workbook.xml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"" + kMainNamespace + "\" xmlns:r=\"" +
           kRelationships +
           "\"><sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels", workbookRelationships},
      {"xl/worksheets/sheet1.xml", sheet},
  };
}

QByteArray SheetXml(const QByteArray& rows, const QByteArray& prologue = "") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + prologue + "<worksheet xmlns=\"" + kMainNamespace +
         "\"><sheetData>" + rows + "</sheetData></worksheet>";
}

// A one-sheet workbook whose picture is not in it but linked: the picture's relationship
// points at target (TargetMode="External").
QByteArray LinkedPictureWorkbook(const QByteArray& target) {
  const QByteArray sheet =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"" + kMainNamespace + "\" xmlns:r=\"" +
      kRelationships +
      "\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Above a linked "
      "picture</t></is></c></row>"
      "<row r=\"20\"><c r=\"A20\" t=\"inlineStr\"><is><t>Below it</t></is></c></row></sheetData>"
      "<drawing r:id=\"rId1\"/></worksheet>";
  QList<QPair<QByteArray, QByteArray>> parts =
      OneSheetParts(sheet, false,
                    "<Override PartName=\"/xl/drawings/drawing1.xml\" "
                    "ContentType=\"application/vnd.openxmlformats-officedocument.drawing+xml\"/>");
  parts << QPair<QByteArray, QByteArray>{"xl/worksheets/_rels/sheet1.xml.rels",
                                         PackageRelationship("drawing", "../drawings/drawing1.xml")};
  parts << QPair<QByteArray, QByteArray>{
      "xl/drawings/drawing1.xml",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xdr:wsDr "
      "xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
      "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" xmlns:r=\"" +
          kRelationships +
          "\"><xdr:twoCellAnchor><xdr:from><xdr:col>1</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>2</"
          "xdr:row>"
          "<xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>5</xdr:col><xdr:colOff>0</xdr:colOff>"
          "<xdr:row>15</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to><xdr:pic><xdr:nvPicPr>"
          "<xdr:cNvPr id=\"2\" name=\"Linked picture\"/><xdr:cNvPicPr/></xdr:nvPicPr><xdr:blipFill>"
          "<a:blip r:link=\"rId1\"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill><xdr:spPr>"
          "<a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"2000000\" cy=\"2000000\"/></a:xfrm>"
          "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic><xdr:clientData/>"
          "</xdr:twoCellAnchor></xdr:wsDr>"};
  parts << QPair<QByteArray, QByteArray>{"xl/drawings/_rels/drawing1.xml.rels",
                                         PackageRelationship("image", target, " TargetMode=\"External\"")};
  return StoredZip(parts);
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
  std::shared_ptr<void> mount;     // a small file system of the row's, unmounted with it
  std::shared_ptr<void> squatter;  // another user's socket, closed with the row
  QString Path(const QString& name) const { return dir + u'/' + name; }
};

// A workbook whose first column holds the text and the formulas, one a row; the formulas have
// no stored result, so the office works them out as it loads.
QByteArray FormulaWorkbook(const QByteArray& text, const QList<QByteArray>& formulas) {
  QByteArray rows = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + text + "</t></is></c></row>";
  for (int i = 0; i < formulas.size(); ++i) {
    const QByteArray cell = "A" + QByteArray::number(i + 2);
    rows += "<row r=\"" + QByteArray::number(i + 2) + "\"><c r=\"" + cell + "\" t=\"str\"><f>" +
            XmlEscaped(formulas[i]) + "</f></c></row>";
  }
  return StoredZip(OneSheetParts(SheetXml(rows)));
}

// A formula that reads cell A1 of another file, named as the office names a cell elsewhere.
QByteArray ReadElsewhere(const QByteArray& where, const QByteArray& sheet) {
  return "INDIRECT(\"'" + where + "'#$" + sheet + ".A1\")";
}

// An OpenDocument spreadsheet with one text and two pictures that are only linked: one on a
// web server, one a local file.
QByteArray OpenDocumentWithLinkedPictures(const QByteArray& webPicture, const QByteArray& localPicture) {
  const auto frame = [](const QByteArray& target, const char* name) {
    return "<draw:frame draw:name=\"" + QByteArray(name) +
           "\" svg:width=\"3cm\" svg:height=\"3cm\" svg:x=\"1cm\" svg:y=\"2cm\"><draw:image xlink:href=\"" +
           XmlEscaped(target) +
           "\" xlink:type=\"simple\" xlink:show=\"embed\" xlink:actuate=\"onLoad\"/></draw:frame>";
  };
  const QByteArray content =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
      "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
      "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
      "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
      "xmlns:xlink=\"http://www.w3.org/1999/xlink\" office:version=\"1.2\"><office:body><office:spreadsheet>"
      "<table:table table:name=\"Sheet1\"><table:shapes>" +
      frame(webPicture, "web") + frame(localPicture, "local") +
      "</table:shapes><table:table-row><table:table-cell office:value-type=\"string\"><text:p>Pictures"
      "</text:p></table:table-cell></table:table-row></table:table></office:spreadsheet></office:body>"
      "</office:document-content>";
  const QByteArray manifest =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><manifest:manifest "
      "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.2\">"
      "<manifest:file-entry manifest:full-path=\"/\" "
      "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
      "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
      "</manifest:manifest>";
  return StoredZip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                    {"content.xml", content},
                    {"META-INF/manifest.xml", manifest}});
}

// A small workbook whose shared strings unpack to about `entries` times 17 bytes: one cell
// uses the first.
QByteArray SharedStringsBomb(qint64 entries) {
  const QByteArray sheet = SheetXml("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>");
  RepeatedEntry strings{"xl/sharedStrings.xml",
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"" + kMainNamespace + "\">",
                        "<si><t>x</t></si>", entries, "</sst>"};
  return ZipWithRepeats(OneSheetParts(sheet, true), {strings});
}

// The file an office leaves to tell later offices of the same profile that it runs: another
// user who made it first, and listens without ever answering, would hold up the office.
QString SingleOfficePipe(const QString& cacheFolder) {
  const QString url = QUrl::fromLocalFile(cacheFolder + QStringLiteral("/gridscribepro/office-profile"))
                          .toString(QUrl::FullyEncoded);
  const QByteArray digest = QCryptographicHash::hash(
      QByteArray(reinterpret_cast<const char*>(url.utf16()), url.size() * 2), QCryptographicHash::Md5);
  QString hash;
  for (char byte : digest) hash += QString::number(static_cast<quint8>(byte), 16);
  return QStringLiteral("/tmp/OSL_PIPE_%1_SingleOfficeIPC_%2").arg(getuid()).arg(hash);
}

// A new Unix socket bound to path (replacing whatever was there).
int BoundSocket(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, name.constData(), name.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  unlink(name.constData());
  bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  return fd;
}

// A socket at path that takes connections into its queue and never answers; closed with the
// returned object.
std::shared_ptr<void> Squat(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  const int fd = BoundSocket(path);
  listen(fd, 16);
  return std::shared_ptr<void>(nullptr, [fd, name](void*) {
    close(fd);
    unlink(name.constData());
  });
}

// The text a row's PDF holds.
QString PdfText(const Row& row, const char* pdf) {
  return Shell(QStringLiteral("pdftotext '%1' -").arg(row.Path(QString::fromLatin1(pdf))));
}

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
  close(BoundSocket(path));
  return path;
}

// Enough shared strings to need far more memory than the bound the bomb's row sets.
constexpr qint64 kBombStrings = 40'000'000;
constexpr int kBombLimitMiB = 1500;

// Where a link of ours to a confined office's pipe would be, named for this test.
QString AbandonedPipeLink(const char* which) {
  return QStringLiteral("/tmp/OSL_PIPE_%1_gstest%2%3").arg(getuid()).arg(getpid()).arg(QLatin1String(which));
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

  // A folder outside every row with what a hostile workbook would like to read: another
  // workbook and a picture the converting user may read.
  QString SecretFolder() const { return m_root.filePath(QStringLiteral("secret")); }
  void WriteSecretWorkbook() const {
    QDir().mkpath(SecretFolder());
    WriteAll(SecretFolder() + QStringLiteral("/other.xlsx"), FormulaWorkbook("TOP-SECRET-42", {}));
    WriteAll(SecretFolder() + QStringLiteral("/red.png"), kRedPng);
  }
  // Reads the other workbook by its URL, its path and a path relative to the reader, and a
  // table from a web server.
  QByteArray ReaderWorkbook(int port) const {
    const QByteArray other = QFile::encodeName(SecretFolder() + QStringLiteral("/other.xlsx"));
    return FormulaWorkbook(
        "Reader", {ReadElsewhere(QUrl::fromLocalFile(QString::fromUtf8(other)).toEncoded(), "Sheet1"),
                   ReadElsewhere(other, "Sheet1"), ReadElsewhere("../secret/other.xlsx", "Sheet1"),
                   ReadElsewhere("http://127.0.0.1:" + QByteArray::number(port) + "/x.csv", "x")});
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
      {"formulas that read other workbooks and call a web server",
       [this, &listener](Row& row) {
         WriteSecretWorkbook();
         WriteAll(row.Path(QStringLiteral("reader.xlsx")), ReaderWorkbook(listener.Port()));
         return QStringList{QStringLiteral("-i"), QStringLiteral("reader.xlsx")};
       },
       0, "",
       [&listener](const Row& row) {
         const QString text = PdfText(row, "reader.pdf");
         EXPECT_TRUE(text.contains(QStringLiteral("Reader"))) << text.toStdString();
         EXPECT_FALSE(text.contains(QStringLiteral("TOP-SECRET"))) << text.toStdString();
         EXPECT_EQ(listener.Connections(), 0);
       }},
      {"OpenDocument spreadsheet with linked pictures under an Excel name",
       [this, &listener](Row& row) {
         WriteSecretWorkbook();
         const QByteArray web = "http://127.0.0.1:" + QByteArray::number(listener.Port()) + "/red.png";
         WriteAll(row.Path(QStringLiteral("pictures.xlsx")),
                  OpenDocumentWithLinkedPictures(
                      web, QUrl::fromLocalFile(SecretFolder() + "/red.png").toEncoded()));
         return QStringList{QStringLiteral("-i"), QStringLiteral("pictures.xlsx")};
       },
       254, "pictures.xlsx is an OpenDocument spreadsheet, not an Excel workbook",
       [&listener](const Row& row) {
         EXPECT_FALSE(QFile::exists(row.Path(QStringLiteral("pictures.pdf"))));
         EXPECT_EQ(listener.Connections(), 0);
       }},
      {"sheet the office cannot read",
       [](Row& row) {
         const QByteArray rows =
             "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Hidden behind a doctype &e;</t></is></c></row>";
         WriteAll(row.Path(QStringLiteral("doctype.xlsx")),
                  StoredZip(OneSheetParts(SheetXml(rows, "<!DOCTYPE worksheet [<!ENTITY e \"x\">]>"))));
         return QStringList{QStringLiteral("-i"), QStringLiteral("doctype.xlsx")};
       },
       254, "could not read all of the workbook",
       [](const Row& row) { EXPECT_FALSE(QFile::exists(row.Path(QStringLiteral("doctype.pdf")))); }},
      {"single-instance pipe taken by another user",
       [this](Row& row) {
         row.squatter = Squat(SingleOfficePipe(m_shared.value(QStringLiteral("XDG_CACHE_HOME"))));
         return QStringList{QStringLiteral("-i"), QStringLiteral("book.xlsx")};
       },
       0, "", [](const Row& row) { EXPECT_EQ(PageCount(row.Path(QStringLiteral("book.pdf"))), 10); }},
      {"shared strings that unpack to more than the memory bound",
       [](Row& row) {
         WriteAll(row.Path(QStringLiteral("bomb.xlsx")), SharedStringsBomb(kBombStrings));
         return QStringList{QStringLiteral("--memory-limit"), QString::number(kBombLimitMiB),
                            QStringLiteral("-i"), QStringLiteral("bomb.xlsx")};
       },
       254, "needs more than",
       [](const Row& row) { EXPECT_FALSE(QFile::exists(row.Path(QStringLiteral("bomb.pdf")))); }},
      {"protected workbook without a password",
       [](Row& row) {
         QFile::copy(kFixtures + QStringLiteral("encrypted-agile.xlsx"),
                     row.Path(QStringLiteral("locked.xlsx")));
         return QStringList{QStringLiteral("-i"), QStringLiteral("locked.xlsx")};
       },
       254, "the workbook is protected by a password",
       [](const Row& row) { EXPECT_FALSE(QFile::exists(row.Path(QStringLiteral("locked.pdf")))); }},
      {"workbook encrypted with RC4 and CryptoAPI, without a password",
       [](Row& row) {
         // The RC4 fixture declaring the CryptoAPI version of RC4 in its file-password record.
         QFile source(kFixtures + QStringLiteral("encrypted.xls"));
         EXPECT_TRUE(source.open(QIODevice::ReadOnly));
         QByteArray workbook = source.readAll();
         const qsizetype version = workbook.indexOf(QByteArray("\x2f\x00\x36\x00\x01\x00\x01\x00", 8)) + 6;
         workbook.replace(version, 4, QByteArray("\x02\x00\x02\x00", 4));
         WriteAll(row.Path(QStringLiteral("strong.xls")), workbook);
         return QStringList{QStringLiteral("-i"), QStringLiteral("strong.xls")};
       },
       254, "the workbook is protected by a password",
       [](const Row& row) { EXPECT_FALSE(QFile::exists(row.Path(QStringLiteral("strong.pdf")))); }},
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
      {"pending file, office socket and pipe links of a killed run",
       [](Row& row) {
         EXPECT_TRUE(QFileInfo(AbandonedOfficeSocket()).exists());
         // Our links to the pipes of confined offices: one whose office's folder is gone, one
         // whose office may still be starting (its folder is there, its socket not yet).
         QDir().mkpath(row.Path(QStringLiteral("starting")));
         QFile::link(row.Path(QStringLiteral("gone/OSL_PIPE")), AbandonedPipeLink("gone"));
         QFile::link(row.Path(QStringLiteral("starting/OSL_PIPE")), AbandonedPipeLink("starting"));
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
         EXPECT_FALSE(QFileInfo(AbandonedPipeLink("gone")).isSymLink());
         EXPECT_TRUE(QFileInfo(AbandonedPipeLink("starting")).isSymLink());
         QFile::remove(AbandonedPipeLink("starting"));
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
    EXPECT_EQ(OfficeTemporaryLeftovers(row.dir), QStringList());
  }
}

// "net:[4026531833]": the namespace of that kind the process is in.
QString NamespaceOf(const QString& pid, const char* kind) {
  return QFile::symLinkTarget(QStringLiteral("/proc/%1/ns/%2").arg(pid, QLatin1String(kind)))
      .section(u'/', -1);
}

// The namespaces (net, mnt) of every running program whose command line names program and
// root: "<pid> <net> <mnt>" each.
QStringList NamespacesOf(const char* program, const QString& root) {
  QStringList found;
  for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!cmdline.open(QIODevice::ReadOnly)) continue;
    const QByteArray text = cmdline.readAll();
    if (!text.startsWith(QByteArray("/")) || !text.split('\0').first().endsWith(program) ||
        !text.contains(root.toUtf8()))
      continue;
    const QString net = NamespaceOf(pid, "net");
    const QString mnt = NamespaceOf(pid, "mnt");
    if (!net.isEmpty() && !mnt.isEmpty()) found << net + u' ' + mnt;
  }
  return found;
}

// While a conversion runs, the office and the engine program live in a network and a mount
// namespace of their own, unless the run asked for none.
TEST_F(HostileInput, OfficeAndEngineRunInNamespacesOfTheirOwn) {
  const QString self = QString::number(getpid());
  const QString ours = NamespaceOf(self, "net") + u' ' + NamespaceOf(self, "mnt");
  for (const bool confined : {true, false}) {
    SCOPED_TRACE(confined ? "confined" : "--no-sandbox");
    Row row = NewRow(confined ? "namespaces" : "no namespaces");
    QStringList arguments = {QStringLiteral("-i"), QStringLiteral("book.xlsx")};
    if (!confined) arguments.prepend(QStringLiteral("--no-sandbox"));
    QProcess run;
    run.setProcessEnvironment(row.environment);
    run.setWorkingDirectory(row.dir);
    run.start(kProgram, arguments);
    QStringList offices;
    QStringList engines;
    while (!run.waitForFinished(20)) {
      offices << NamespacesOf("soffice.bin", m_root.path());
      engines << NamespacesOf("gridscribe-distil", row.dir);
    }
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    offices.removeDuplicates();
    engines.removeDuplicates();
    ASSERT_FALSE(offices.isEmpty());
    ASSERT_FALSE(engines.isEmpty());
    for (const QString& seen : offices + engines) {
      const QStringList namespaces = seen.split(u' ');
      const QStringList mine = ours.split(u' ');
      EXPECT_EQ(namespaces[0] != mine[0], confined) << seen.toStdString();
      EXPECT_EQ(namespaces[1] != mine[1], confined) << seen.toStdString();
    }
  }
}

// Where no namespace can be made (a container without user namespaces, here stood in for by
// a bubblewrap that refuses), a run fails and says how to convert unconfined; only the
// switch converts then. Unconfined, the formulas of a hostile workbook do reach out: what the
// confined rows above show is the confinement's doing.
TEST_F(HostileInput, UnconfinedOnlyWhenAskedFor) {
  const LocalListener listener;
  ASSERT_GT(listener.Port(), 0);
  Row row = NewRow("unconfined");
  const QString tools = row.Path(QStringLiteral("tools"));
  QDir().mkpath(tools);
  WriteAll(tools + QStringLiteral("/bwrap"),
           "#!/bin/sh\necho 'bwrap: No permissions to create new namespace' >&2\nexit 1\n");
  QFile::setPermissions(tools + QStringLiteral("/bwrap"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  row.environment.insert(QStringLiteral("PATH"), tools + QStringLiteral(":/usr/bin:/bin"));
  WriteSecretWorkbook();
  WriteAll(row.Path(QStringLiteral("reader.xlsx")), ReaderWorkbook(listener.Port()));

  const ProcessResult refused = RunProgram(kProgram, {QStringLiteral("-i"), QStringLiteral("reader.xlsx")},
                                           row.environment, 300000, row.dir);
  EXPECT_EQ(refused.exitCode, 254);
  EXPECT_TRUE(refused.standardError.contains(QStringLiteral("No permissions to create new namespace")))
      << refused.standardError.toStdString();
  EXPECT_TRUE(refused.standardError.contains(QStringLiteral("--no-sandbox")))
      << refused.standardError.toStdString();
  EXPECT_FALSE(QFile::exists(row.Path(QStringLiteral("reader.pdf"))));
  EXPECT_EQ(listener.Connections(), 0);

  const ProcessResult unconfined = RunProgram(
      kProgram, {QStringLiteral("--no-sandbox"), QStringLiteral("-i"), QStringLiteral("reader.xlsx")},
      row.environment, 300000, row.dir);
  EXPECT_EQ(unconfined.exitCode, 0) << unconfined.standardError.toStdString();
  EXPECT_TRUE(PdfText(row, "reader.pdf").contains(QStringLiteral("TOP-SECRET-42")));
  EXPECT_GT(listener.Connections(), 0);
  EXPECT_EQ(LeftoverOffices(m_root.path()), QStringList());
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
  EXPECT_TRUE(text.contains(winnerText))
      << text.toStdString()
      << Shell(QStringLiteral("pdffonts '%1'").arg(row.Path(QStringLiteral("same.pdf")))).toStdString();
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
