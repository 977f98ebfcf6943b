/*
 * Sends hello messages, argument lists and result codes through their encoders and back through
 * the decoders, then gives the decoders bytes they must refuse or ignore. The hello and code
 * decoders report a refusal by returning false and fill an out parameter otherwise, while the
 * argument decoder returns its list directly. The last test needs real files, since it checks what
 * clearing a scratch folder leaves on disk.
 */
#include "engine/distil_protocol.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace distil;

TEST(DistilProtocol, HelloRoundTripsEveryState) {
  const Hello hellos[] = {
      {LibraryState::Missing, QString(), QString()},
      {LibraryState::Unloaded, QStringLiteral("/opt/engine/libgs.so"), QString()},
      {LibraryState::Unbound, QStringLiteral("/opt/m\u00fcller/libgs.so"), QStringLiteral("/opt/a:/opt/b")},
      {LibraryState::Bound, QStringLiteral("/usr/lib/libgs.so.10"), QStringLiteral("/usr/share/ghostscript")},
  };
  for (const Hello& sent : hellos) {
    Hello received;
    // Preset to a state that the first three rows do not send, so a decoder that returned true
    // without writing the state would be noticed.
    received.state = LibraryState::Bound;
    ASSERT_TRUE(DecodeHello(EncodeHello(sent), received)) << sent.dllPath.toStdString();
    EXPECT_EQ(received.state, sent.state);
    EXPECT_EQ(received.dllPath, sent.dllPath);
    EXPECT_EQ(received.libPath, sent.libPath);
  }
}

// What a broken or foreign program might send is refused, never read as a library state.
TEST(DistilProtocol, MalformedHelloIsRefused) {
  // Lengths are given because the fields are separated by nulls, where a plain literal would end.
  // "3\0a" has a field too few and "3\0a\0b\0c" one too many; the last three have the right number
  // but a state that is no number or out of range.
  const QByteArray refused[] = {
      QByteArray(),
      QByteArray("3"),
      QByteArray("3\0a", 3),
      QByteArray("3\0a\0b\0c", 7),
      QByteArray("x\0a\0b", 5),
      QByteArray("4\0a\0b", 5),
      QByteArray("-1\0a\0b", 6),
  };
  for (const QByteArray& payload : refused) {
    Hello hello;
    EXPECT_FALSE(DecodeHello(payload, hello)) << payload.toHex().toStdString();
  }
}

TEST(DistilProtocol, ArgumentsRoundTripWithEmptyOnesAndAnyBytes) {
  // Empty arguments, even at the end, must survive, so {"gs", ""} may not shrink to {"gs"}. The
  // bytes e4 and e9 are not valid UTF-8 here, so a detour through decoded text would change them.
  const std::vector<std::vector<std::string>> lists = {
      {},
      {"gs"},
      {"gs", "", "-sOutputFile=/tmp/out.pdf", ""},
      {"-sOwnerPassword=p\xe4ss word", "/tmp/caf\xe9 book.ps"},
  };
  for (const auto& arguments : lists) EXPECT_EQ(DecodeArguments(EncodeArguments(arguments)), arguments);
  // Bytes after the last ending null belong to no argument.
  EXPECT_EQ(DecodeArguments(QByteArray("a\0b", 3)), std::vector<std::string>{"a"});
}

TEST(DistilProtocol, CodesRoundTripAndOnlyNumbersAreCodes) {
  for (const int sent : {0, -100, -101, 1, 2147483647}) {
    // A value that is never sent, so a decoder that leaves the code untouched fails.
    int code = 12345;
    ASSERT_TRUE(DecodeCode(EncodeCode(sent), code));
    EXPECT_EQ(code, sent);
  }
  for (const QByteArray& payload : {QByteArray(), QByteArray("x"), QByteArray("1x")}) {
    int code = 0;
    EXPECT_FALSE(DecodeCode(payload, code)) << payload.toStdString();
  }
}

// Between jobs only the engine's own files go; at the program's end the folder goes whole.
TEST(DistilProtocol, ScratchIsClearedOfTheEnginesFilesOrRemoved) {
  QTemporaryDir root;
  const QString scratch = root.filePath(QStringLiteral("distil-1-abc"));
  ASSERT_TRUE(QDir().mkpath(scratch));
  // Two names start with gs_ and two do not; only the first two may go while the folder stays.
  for (const char* name : {"gs_aB12", "gs_x", "page.pdf", ".hidden"}) {
    QFile file(scratch + u'/' + QString::fromLatin1(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  ClearScratch(scratch, false);
  EXPECT_EQ(QDir(scratch).entryList(QDir::Files | QDir::Hidden),
            (QStringList{QStringLiteral(".hidden"), QStringLiteral("page.pdf")}));
  // The folder still holds two files here, so removing it must take its contents along.
  ClearScratch(scratch, true);
  EXPECT_FALSE(QFileInfo::exists(scratch));
  ClearScratch(QString(), true);  // no folder: nothing happens
}

}  // namespace
