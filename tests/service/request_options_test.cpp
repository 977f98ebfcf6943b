// A request's fields become the conversion's settings as --set would make them, and a field
// that cannot be taken is refused with --set's own sentence.
#include "service/request_options.h"

#include <gtest/gtest.h>

namespace {

// The longest timeout a request may ask for; the refused 601 below is one past it, and the
// expected sentences quote this 600.
constexpr std::chrono::seconds kMaxTimeout{600};

// All fields go in with one call and must land in one settings object: the encryption level, PDF/A
// and the password in its options, the page range and the timeout beside them.
TEST(RequestFields, TakeOptionsPagesAndTimeoutAsTheCommandLineDoes) {
  ConversionSettings settings;
  const RequestFields fields = {{QStringLiteral("nLevel"), QStringLiteral("2")},
                                {QStringLiteral("bPdfA"), QStringLiteral("TRUE")},
                                {QStringLiteral("first"), QStringLiteral("2")},
                                {QStringLiteral("last"), QStringLiteral("3")},
                                {QStringLiteral("timeout"), QStringLiteral("45")},
                                // a password is the value itself: no file of the server's is read
                                {QStringLiteral("strOwnerPassword"), QStringLiteral("@/etc/passwd")}};
  // Stops the test here on a refusal, since the values below would then say nothing about how
  // fields are read.
  ASSERT_FALSE(ApplyRequestFields(fields, kMaxTimeout, settings).Failed());
  EXPECT_EQ(settings.options.encryptionLevel, 2);
  // The text TRUE arrives as the number 1, as pdfA is compared with a number and not with a bool.
  EXPECT_EQ(settings.options.pdfA, 1);
  EXPECT_EQ(settings.firstPage, 2);
  EXPECT_EQ(settings.lastPage, 3);
  EXPECT_EQ(settings.workbookTimeout, std::chrono::seconds(45));
  EXPECT_EQ(settings.options.ownerPassword, QStringLiteral("@/etc/passwd"));
}

// Every row sends a single field, so the refusal can only come from that one.
TEST(RequestFields, RefuseWhatCannotBeTakenWithTheSentenceOfSet) {
  struct Case {
    QString key;
    QString value;
    QString sentence;
  };
  // The rows run from a value out of range and an unknown name, through a negative page and a
  // timeout just outside either end (0 and 601), to options that the service keeps for itself.
  // Only the first two sentences start with --set; page, timeout and service refusals name the
  // field directly.
  const Case cases[] = {
      {QStringLiteral("nLevel"), QStringLiteral("7"),
       QStringLiteral("--set nLevel: the value \"7\" cannot be read; expected a number from 0 to 2")},
      {QStringLiteral("nColour"), QStringLiteral("1"),
       QStringLiteral("--set: unknown option nColour (gridscribe --show-options lists them)")},
      {QStringLiteral("first"), QStringLiteral("-1"),
       QStringLiteral("first -1: the page number does not fit")},
      {QStringLiteral("timeout"), QStringLiteral("601"),
       QStringLiteral("timeout takes whole seconds from 1 to 600, not \"601\"")},
      {QStringLiteral("timeout"), QStringLiteral("0"),
       QStringLiteral("timeout takes whole seconds from 1 to 600, not \"0\"")},
      {QStringLiteral("bSandbox"), QStringLiteral("FALSE"),
       QStringLiteral("bSandbox is set by the service, not by a request")},
      {QStringLiteral("nMemoryLimit"), QStringLiteral("100000"),
       QStringLiteral("nMemoryLimit is set by the service, not by a request")},
      {QStringLiteral("strFolder"), QStringLiteral("/"),
       QStringLiteral("strFolder is set by the service, not by a request")},
  };
  for (const Case& c : cases) {
    // Fresh for each row, so nothing a former row left behind can affect the next.
    ConversionSettings settings;
    const ConversionError error = ApplyRequestFields({{c.key, c.value}}, kMaxTimeout, settings);
    EXPECT_EQ(error.kind, ErrorKind::kBadArguments) << c.key.toStdString();
    // The whole sentence is compared, so a change of wording has to be made here too. The key
    // names the failing row; for the two timeout rows the quoted value tells them apart.
    EXPECT_EQ(error.sentence, c.sentence) << c.key.toStdString();
  }
}

}  // namespace
