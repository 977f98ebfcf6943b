#include "convert/xls_encryption.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

const QString kFixtures = QStringLiteral(TEST_SOURCE_DIR "/tests/fixtures/");

QByteArray Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The RC4 workbook with its file-password record changed: another encryption type, or the
// header version of RC4 with CryptoAPI (the records after it stay as they are; only the
// declaration is read).
QByteArray Declaring(const QByteArray& rc4Workbook, const QByteArray& typeAndVersion) {
  const QByteArray rc4Record("\x2f\x00\x36\x00\x01\x00\x01\x00", 8);
  QByteArray changed = rc4Workbook;
  const qsizetype at = changed.indexOf(rc4Record);
  EXPECT_GE(at, 0);
  changed.replace(at + 4, typeAndVersion.size(), typeAndVersion);
  return changed;
}

// Each workbook declares its encryption; files that are no Excel 97-2003 workbook, or cut
// short, declare none.
TEST(XlsEncryption, TellsTheEncryptionAWorkbookDeclares) {
  const QByteArray rc4 = Read(kFixtures + QStringLiteral("encrypted.xls"));
  ASSERT_FALSE(rc4.isEmpty());
  const struct {
    const char* name;
    QByteArray content;
    XlsEncryption expected;
  } cases[] = {
      {"plain", Read(kFixtures + QStringLiteral("multipage.xls")), XlsEncryption::kNone},
      {"RC4", rc4, XlsEncryption::kRc4},
      {"RC4 with CryptoAPI", Declaring(rc4, QByteArray("\x01\x00\x02\x00\x02\x00", 6)),
       XlsEncryption::kRc4CryptoApi},
      {"RC4 with CryptoAPI, version 4", Declaring(rc4, QByteArray("\x01\x00\x04\x00\x02\x00", 6)),
       XlsEncryption::kRc4CryptoApi},
      {"XOR", Declaring(rc4, QByteArray("\x00\x00", 2)), XlsEncryption::kXor},
      {"another type", Declaring(rc4, QByteArray("\x07\x00", 2)), XlsEncryption::kUnknown},
      {"zip workbook", Read(kFixtures + QStringLiteral("multipage.xlsx")), XlsEncryption::kNone},
      {"random bytes", Read(kFixtures + QStringLiteral("random.xls")), XlsEncryption::kNone},
      {"header only", rc4.left(512), XlsEncryption::kNone},
      {"cut in the directory", rc4.left(1100), XlsEncryption::kNone},
  };
  QTemporaryDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".xls"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.content);
    file.close();
    EXPECT_EQ(XlsEncryptionOf(path), c.expected);
  }
  EXPECT_EQ(XlsEncryptionOf(dir.filePath(QStringLiteral("missing.xls"))), XlsEncryption::kNone);
}

}  // namespace
