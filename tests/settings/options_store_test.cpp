#include "platform/settings_store.h"
#include "settings/options_store.h"
#include "tests/settings/qstring_printer.h"
#include "tests/settings/temp_home.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using platform::SettingsStore;

SettingsStore OptionKey() {
  return SettingsStore(SettingsStore::Scope::User, QStringLiteral("Tarnwick"),
                       QStringLiteral("gridscribepro"), QStringLiteral("Option"));
}

QString SettingsFile(const TempHome& home) {
  return home.UserConfigFolder() + QStringLiteral("/Tarnwick/gridscribepro.conf");
}

QString KeyFile(const TempHome& home) {
  return home.UserConfigFolder() + QStringLiteral("/Tarnwick/gridscribepro.key");
}

mode_t ModeOf(const QString& path) {
  struct stat info {};
  if (lstat(QFile::encodeName(path).constData(), &info) != 0) return 0;
  return info.st_mode & 0777;
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A later start: the store says the defaults were written once already.
void MarkNotFirstRun() {
  SettingsStore key = OptionKey();
  WriteRegBool(key, QStringLiteral("bNotFirstRun"), 1);
}

class OptionsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { g_optionParams = OptionParams{}; }
  TempHome m_home;
};

TEST_F(OptionsStoreTest, FirstStartWritesEveryValueAndHoldsTheDefaults) {
  LoadOptions();

  const OptionParams& o = g_optionParams;
  EXPECT_EQ(o.strFolder, m_home.Path(QStringLiteral("home/Documents/")));
  EXPECT_EQ(o.nCompatiblity, 2);
  EXPECT_EQ(o.nAutoRotatePage, 1);
  EXPECT_EQ(o.nSolution, 2);
  EXPECT_EQ(o.nPercentFont, 100);
  EXPECT_EQ(o.bDisallowCopy, 1);
  EXPECT_EQ(o.bAllowAssembly, 1);
  EXPECT_EQ(o.nLevel, 1);
  EXPECT_EQ(o.bUseSecurity, 0);
  EXPECT_EQ(o.bPdfA, 0);
  EXPECT_EQ(o.bSheetBookmarks, 1);
  EXPECT_EQ(o.bFitToWidth, 0);
  EXPECT_TRUE(o.strUserPassword.isEmpty());

  QSettings file(SettingsFile(m_home), QSettings::IniFormat);
  file.beginGroup(QStringLiteral("Option"));
  const QStringList names{"nConvertArea",
                          "nFolder",
                          "strFolder",
                          "bExplorer",
                          "bFeedBack",
                          "nCompatiblity",
                          "nAutoRotatePage",
                          "nSolution",
                          "nPreserveOverprintSettings",
                          "nColorModel",
                          "bColorsCMYKToRGB",
                          "bColorsPreserveHalftone",
                          "bColorsPreserveOverprint",
                          "bColorsPreserveTransfer",
                          "bCompressText",
                          "bColorImageCompress",
                          "nColorImageCompressType",
                          "bColorImageResample",
                          "nColorImageResample",
                          "nColorImageResution",
                          "bGreyImageCompress",
                          "nGreyImageCompressType",
                          "bGreyImageResample",
                          "nGreyImageResample",
                          "nGreyImageResution",
                          "bMonoImageCompress",
                          "nMonoImageCompressType",
                          "bMonoImageResample",
                          "nMonoImageResample",
                          "nMonoImageResution",
                          "bEmbedAllFont",
                          "bEmbedPercentFont",
                          "nPercentFont",
                          "strUserPassword",
                          "strOwnerPassword",
                          "bDisallowPrint",
                          "bDisallowCopy",
                          "bDisallowModifyDoc",
                          "bDisallowModifyComment",
                          "bAllowPrintLow",
                          "bAllowFillForm",
                          "bAllowScreen",
                          "bAllowAssembly",
                          "bUseSecurity",
                          "nLevel",
                          "bPdfA",
                          "bSheetBookmarks",
                          "bFitToWidth"};
  ASSERT_EQ(names.size(), 48);
  for (const QString& name : names) EXPECT_TRUE(file.contains(name)) << name.toStdString();
  EXPECT_EQ(file.allKeys().size(), 49);
  EXPECT_EQ(file.value("bNotFirstRun").toString(), "TRUE");
  EXPECT_EQ(file.value("nConvertArea").toString(), "FALSE");  // a number kept as a flag text
  EXPECT_EQ(file.value("bCompressText").toString(), "TRUE");
  EXPECT_EQ(file.value("nPercentFont").toString(), "100");
  EXPECT_EQ(file.value("strUserPassword").typeId(), QMetaType::QByteArray);

  EXPECT_EQ(ModeOf(SettingsFile(m_home)), 0600u);
  EXPECT_EQ(ModeOf(KeyFile(m_home)), 0600u);
}

TEST_F(OptionsStoreTest, FlagTextsAreTrimmedAndCaseSensitive) {
  const struct {
    const char* stored;
    int32_t expected;
  } cases[] = {{"TRUE", 1}, {" TRUE ", 1}, {"\tTRUE", 1}, {"true", 0},
               {"True", 0}, {"FALSE", 0},  {"1", 0},      {"", 0}};
  SettingsStore key = OptionKey();
  for (const auto& c : cases) {
    key.WriteText(QStringLiteral("bExplorer"), QString::fromLatin1(c.stored));
    EXPECT_EQ(ReadRegBool(key, QStringLiteral("bExplorer")), c.expected) << '"' << c.stored << '"';
  }
  EXPECT_EQ(ReadRegBool(key, QStringLiteral("bMissing")), 0);
  key.WriteNumber(QStringLiteral("bNumber"), 1);
  EXPECT_EQ(ReadRegBool(key, QStringLiteral("bNumber")), 0);
}

// A later start reads without resetting: missing numbers keep the record's values
// (zero in a fresh process), missing flags read 0, unreadable numbers change nothing.
TEST_F(OptionsStoreTest, LaterStartReadsOnlyWhatIsStored) {
  MarkNotFirstRun();
  {
    SettingsStore key = OptionKey();
    key.WriteNumber(QStringLiteral("nSolution"), 4);
    key.WriteText(QStringLiteral("nColorModel"), QStringLiteral("two"));
    key.WriteText(QStringLiteral("bEmbedAllFont"), QStringLiteral(" TRUE "));
    key.WriteText(QStringLiteral("strFolder"), QStringLiteral("/data/out, with comma/"));
  }
  g_optionParams.nColorModel = 1;
  g_optionParams.bUseSecurity = 1;

  LoadOptions();

  EXPECT_EQ(g_optionParams.nCompatiblity, 0);  // PDF 1.2, not the default 1.4
  EXPECT_EQ(g_optionParams.nLevel, 0);
  EXPECT_EQ(g_optionParams.nSolution, 4);
  EXPECT_EQ(g_optionParams.nColorModel, 1);
  EXPECT_EQ(g_optionParams.bUseSecurity, 0);
  EXPECT_EQ(g_optionParams.bEmbedAllFont, 1);
  EXPECT_EQ(g_optionParams.strFolder, "/data/out, with comma/");
}

// Values are taken whole here: no 400-byte buffer cuts or drops a long folder.
TEST_F(OptionsStoreTest, LongTextsAreReadWhole) {
  MarkNotFirstRun();
  for (const qsizetype length : {199, 200, 450}) {
    const QString stored = u'/' + QString(length - 1, u'f');
    OptionKey().WriteText(QStringLiteral("strFolder"), stored);
    g_optionParams.strFolder.clear();
    LoadOptions();
    EXPECT_EQ(g_optionParams.strFolder, stored) << length;
  }
}

TEST_F(OptionsStoreTest, PasswordsRoundTripAndNeverAppearInTheFile) {
  LoadOptions();
  const QString user = QStringLiteral("open sesame ÄØ");
  const QString owner = QStringLiteral("0wner-Geheimnis");
  g_optionParams.strUserPassword = user;
  g_optionParams.strOwnerPassword = owner;
  g_optionParams.nSolution = 5;
  SaveOptions();

  g_optionParams = OptionParams{};
  LoadOptions();
  EXPECT_EQ(g_optionParams.strUserPassword, user);
  EXPECT_EQ(g_optionParams.strOwnerPassword, owner);
  EXPECT_EQ(g_optionParams.nSolution, 5);

  const QByteArray stored = ReadAll(SettingsFile(m_home));
  for (const QString& secret : {user, owner}) {
    EXPECT_FALSE(stored.contains(secret.toUtf8()));
    EXPECT_FALSE(stored.contains(secret.left(6).toLatin1()));
  }
  EXPECT_EQ(ModeOf(SettingsFile(m_home)), 0600u);
}

TEST_F(OptionsStoreTest, PlainTextPasswordIsStillRead) {
  MarkNotFirstRun();
  OptionKey().WriteText(QStringLiteral("strOwnerPassword"), QStringLiteral("typed by hand"));
  LoadOptions();
  EXPECT_EQ(g_optionParams.strOwnerPassword, "typed by hand");
}

// Damaged data, a value sealed under another key, or a lost key file: the field stays.
TEST_F(OptionsStoreTest, ProtectedValueThatCannotBeOpenedLeavesTheField) {
  LoadOptions();
  g_optionParams.strOwnerPassword = QStringLiteral("secret");
  SaveOptions();
  const QByteArray sealed = *OptionKey().ReadBinary(QStringLiteral("strOwnerPassword"));

  QByteArray tampered = sealed;
  tampered[tampered.size() - 1] = static_cast<char>(tampered.back() ^ 0x01);
  for (const QByteArray& damaged : {tampered, QByteArray("\x01\x02\x03", 3), QByteArray(64, 'x')}) {
    OptionKey().WriteBinary(QStringLiteral("strOwnerPassword"), damaged);
    g_optionParams.strOwnerPassword = QStringLiteral("before");
    LoadOptions();
    EXPECT_EQ(g_optionParams.strOwnerPassword, "before");
  }

  OptionKey().WriteBinary(QStringLiteral("strOwnerPassword"), sealed);
  ASSERT_TRUE(QFile::remove(KeyFile(m_home)));
  g_optionParams.strOwnerPassword = QStringLiteral("before");
  LoadOptions();
  EXPECT_EQ(g_optionParams.strOwnerPassword, "before");
}

// A key file someone else could have planted (a link, or readable by others) is not
// trusted: the password is then not stored at all rather than stored in the clear.
TEST_F(OptionsStoreTest, UntrustedKeyFileMeansNoPasswordIsStored) {
  LoadOptions();
  ASSERT_TRUE(QFile::remove(KeyFile(m_home)));
  const QString elsewhere = m_home.WriteFile(QStringLiteral("planted.key"), QByteArray(32, 'k'));
  ASSERT_TRUE(QFile::link(elsewhere, KeyFile(m_home)));

  g_optionParams.strOwnerPassword = QStringLiteral("secret");
  SaveOptions();
  EXPECT_FALSE(OptionKey().ReadBinary(QStringLiteral("strOwnerPassword")).has_value());
  EXPECT_FALSE(OptionKey().ReadText(QStringLiteral("strOwnerPassword")).has_value());
  EXPECT_FALSE(ReadAll(SettingsFile(m_home)).contains("secret"));

  ASSERT_TRUE(QFile::remove(KeyFile(m_home)));
  QFile::copy(elsewhere, KeyFile(m_home));
  QFile::setPermissions(KeyFile(m_home), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
  SaveOptions();
  EXPECT_FALSE(OptionKey().ReadBinary(QStringLiteral("strOwnerPassword")).has_value());
}

TEST_F(OptionsStoreTest, ResetRestoresDefaultsWithoutTouchingTheStore) {
  g_optionParams.nLevel = 0;
  g_optionParams.strOwnerPassword = QStringLiteral("x");
  ResetOptions();
  EXPECT_EQ(g_optionParams.nLevel, 1);
  EXPECT_TRUE(g_optionParams.strOwnerPassword.isEmpty());
  EXPECT_EQ(g_optionParams.strFolder, m_home.Path(QStringLiteral("home/Documents/")));
  EXPECT_FALSE(QFileInfo::exists(SettingsFile(m_home)));
}

}  // namespace
