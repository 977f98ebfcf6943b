/*
 * Drives loading, saving and resetting of the conversion options against real files in a
 * throw-away home, and checks both the record in memory and the bytes, keys and permissions on
 * disk. LoadOptions fills the global record from the [Option] group of the settings file and
 * SaveOptions writes it back. Tests plant input either as raw file text or through a SettingsStore
 * on the same group. The bNotFirstRun mark decides whether a load starts from the defaults or from
 * what the record already holds. Passwords also depend on a key file beside the settings, which
 * some tests remove or replace.
 */
#include "platform/settings_store.h"
#include "settings/options_store.h"
#include "tests/settings/qstring_printer.h"
#include "tests/settings/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

namespace {

using platform::SettingsStore;

// Gives a new store on the group the options code uses, so a test can plant or inspect single
// values behind its back. The names must agree with the path in SettingsFile and with the [Option]
// header in the raw files.
SettingsStore OptionKey() {
  return SettingsStore(SettingsStore::Scope::User, QStringLiteral("Tarnwick"),
                       QStringLiteral("gridscribepro"), QStringLiteral("Option"));
}

// Native settings on Unix are laid out with the organisation as the folder and the application as
// the file name, which is how OptionKey's names turn into this path.
QString SettingsFile(const TempHome& home) {
  return home.UserConfigFolder() + QStringLiteral("/Tarnwick/gridscribepro.conf");
}

// The key that seals the passwords is a file of its own, so a test can take it away and leave the
// sealed values in place.
QString KeyFile(const TempHome& home) {
  return home.UserConfigFolder() + QStringLiteral("/Tarnwick/gridscribepro.key");
}

// Uses lstat, so a symbolic link is examined itself and not its target. The mask keeps the nine
// permission bits. A path that cannot be examined gives 0, which never equals the expected 0600.
mode_t ModeOf(const QString& path) {
  struct stat info {};
  if (lstat(QFile::encodeName(path).constData(), &info) != 0) return 0;
  return info.st_mode & 0777;
}

// A file that cannot be opened gives an empty array, the same as a file without content.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A later start: the store says the defaults were written once already.
void MarkNotFirstRun() {
  SettingsStore key = OptionKey();
  WriteRegBool(key, QStringLiteral("bNotFirstRun"), 1);
}

// GoogleTest builds a new fixture for each test, so each gets an empty home of its own. The member
// is constructed before SetUp and the test body run, so the environment already points into that
// home when settings are first touched.
class OptionsStoreTest : public ::testing::Test {
 protected:
  // The record is global and outlives a test, so it is put back here. This is the bare initial
  // state and not the defaults: compatibility is 0 here, while ResetOptions makes it 2.
  void SetUp() override { g_optionParams = OptionParams{}; }
  TempHome m_home;
};

// With no settings file yet, the load puts the defaults into the record and also writes them out,
// together with the bNotFirstRun mark that turns the next load into a plain read.
TEST_F(OptionsStoreTest, FirstStartWritesEveryValueAndHoldsTheDefaults) {
  LoadOptions();

  const OptionParams& o = g_optionParams;
  EXPECT_EQ(o.outputFolder, m_home.Path(QStringLiteral("home/Documents/")));
  EXPECT_EQ(o.compatibility, 2);
  EXPECT_EQ(o.autoRotatePages, 1);
  EXPECT_EQ(o.resolution, 2);
  EXPECT_EQ(o.subsetPercent, 100);
  EXPECT_EQ(o.disallowCopy, 1);
  EXPECT_EQ(o.allowAssembly, 1);
  EXPECT_EQ(o.encryptionLevel, 1);
  EXPECT_EQ(o.useSecurity, 0);
  EXPECT_EQ(o.pdfA, 0);
  EXPECT_EQ(o.sheetBookmarks, 1);
  EXPECT_EQ(o.fitToWidth, 0);
  EXPECT_TRUE(o.userPassword.isEmpty());

  // Reads the file directly as INI, past SettingsStore, to see the key names and value types that
  // are really stored.
  QSettings file(SettingsFile(m_home), QSettings::IniFormat);
  file.beginGroup(QStringLiteral("Option"));
  // The spelling of these names is the stored format: a name changed in the store would no longer
  // find the value in an existing file. The names need not match the fields, as nSolution, which
  // holds the resolution, shows.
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
                          "bFitToWidth",
                          "bSandbox",
                          "nMemoryLimit"};
  // Guards the list itself, so that an entry lost from it does not quietly weaken the loop below.
  ASSERT_EQ(names.size(), 50);
  for (const QString& name : names) EXPECT_TRUE(file.contains(name)) << name.toStdString();
  // The 50 names above and bNotFirstRun make 51, so a key that is written but not listed fails
  // here.
  EXPECT_EQ(file.allKeys().size(), 51);
  EXPECT_EQ(file.value("bSandbox").toString(), "TRUE");
  EXPECT_EQ(file.value("nMemoryLimit").toString(), "0");
  EXPECT_EQ(file.value("bNotFirstRun").toString(), "TRUE");
  EXPECT_EQ(file.value("nConvertArea").toString(), "FALSE");  // a number kept as a flag text
  EXPECT_EQ(file.value("bCompressText").toString(), "TRUE");
  EXPECT_EQ(file.value("nPercentFont").toString(), "100");
  // The type shows that even an empty password goes in as binary data; a plain text would come
  // back as a QString.
  EXPECT_EQ(file.value("strUserPassword").typeId(), QMetaType::QByteArray);

  // Only the owner may read or write either file, since one holds the sealed passwords and the
  // other the key that opens them.
  EXPECT_EQ(ModeOf(SettingsFile(m_home)), 0600u);
  EXPECT_EQ(ModeOf(KeyFile(m_home)), 0600u);
}

// ReadRegBool ignores case and surrounding white space and takes 1 and yes as true; a word it does
// not know, such as TRU, gives 0. LoadOptions is stricter with the same text: in OddOptionsFiles,
// bUseSecurity=TRU is an error.
TEST_F(OptionsStoreTest, FlagTextsReadAsPeopleWriteThem) {
  const struct {
    const char* stored;
    int32_t expected;
  } cases[] = {{"TRUE", 1},  {" TRUE ", 1}, {"\tTRUE", 1}, {"true", 1}, {"True", 1}, {"1", 1},  {"yes", 1},
               {"FALSE", 0}, {"false", 0},  {"0", 0},      {"no", 0},   {"", 0},     {"TRU", 0}};
  SettingsStore key = OptionKey();
  for (const auto& c : cases) {
    key.WriteText(QStringLiteral("bExplorer"), QString::fromLatin1(c.stored));
    EXPECT_EQ(ReadRegBool(key, QStringLiteral("bExplorer")), c.expected) << '"' << c.stored << '"';
  }
  EXPECT_EQ(ReadRegBool(key, QStringLiteral("bMissing")), 0);
  // A flag may also have been stored as a number instead of a text; it reads the same.
  key.WriteNumber(QStringLiteral("bNumber"), 1);
  EXPECT_EQ(ReadRegBool(key, QStringLiteral("bNumber")), 1);
}

// Makes the folder first, because a new home has no Tarnwick folder below .config. The file is
// closed on return, so its bytes are on disk before the options code opens it. A failing
// ASSERT_TRUE leaves only this helper, not the calling test.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

// Options files as people write and damage them. A file the program cannot read is an
// error naming the key and the file, and is never overwritten; one written by hand
// without bNotFirstRun is read over the defaults and kept as it is.
TEST_F(OptionsStoreTest, OddOptionsFiles) {
  // Each row is the raw text of a settings file. In the INI format an unquoted comma separates
  // list items, so a,b is two values and no password; nCompatiblity=3 is just past the range of 0
  // to 2.
  const struct {
    const char* name;
    QByteArray content;
    const char* problem;  // a part of it, or "" when the file reads
    // Called only when problem is empty, so a row that must load needs a function here and a row
    // that must fail can leave it out.
    std::function<void(const OptionParams&)> check;
  } cases[] = {
      {"hand-written without bNotFirstRun",
       "[Option]\nbUseSecurity=1\nstrOwnerPassword=typed by hand\nbDisallowPrint=yes\n", "",
       [](const OptionParams& o) {
         EXPECT_EQ(o.useSecurity, 1);
         EXPECT_EQ(o.ownerPassword, "typed by hand");
         EXPECT_EQ(o.disallowPrint, 1);
         EXPECT_EQ(o.encryptionLevel, 1);  // left out: the default
         EXPECT_EQ(o.disallowCopy, 1);
       }},
      {"flags in other words", "[Option]\nbNotFirstRun=true\nbUseSecurity=on\nbCompressText=no\n", "",
       [](const OptionParams& o) {
         EXPECT_EQ(o.useSecurity, 1);
         EXPECT_EQ(o.compressText, 0);
       }},
      {"unreadable flag",
       "[Option]\nbNotFirstRun=TRUE\nbUseSecurity=TRU\n",
       "the value of bUseSecurity in",
       {}},
      {"unreadable bNotFirstRun", "[Option]\nbNotFirstRun=maybe\n", "the value of bNotFirstRun in", {}},
      {"number that is no number",
       "[Option]\nbNotFirstRun=TRUE\nnLevel=high\n",
       "the value of nLevel in",
       {}},
      {"number out of its range", "[Option]\nnCompatiblity=3\n", "expected a number from 0 to 2", {}},
      {"password with an unquoted comma",
       "[Option]\nstrOwnerPassword=a,b\n",
       "the value of strOwnerPassword in",
       {}},
      {"damaged section header",
       "[Option\nbNotFirstRun=TRUE\nnLevel=0\n",
       "a section header or a line is damaged",
       {}},
      // Of another size than the row before: the settings library takes a file of the same size
      // and time as the one it read last for unchanged.
      {"section header without its bracket",
       "Option]\nbNotFirstRun=TRUE\nnLevel=0\nnDpi=2\n",
       "has no [Option] section",
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All rows share one home, so the file and the record are both replaced before each load;
    // otherwise a row could pass on what the row before left behind.
    WriteFile(SettingsFile(m_home), c.content);
    g_optionParams = OptionParams{};
    const QString problem = LoadOptions();
    // Tests the first character, which is the terminating zero for an empty text.
    if (*c.problem) {
      EXPECT_TRUE(problem.contains(QString::fromUtf8(c.problem))) << problem.toStdString();
      EXPECT_TRUE(problem.contains(SettingsFile(m_home))) << problem.toStdString();
      // The record was just set to its bare state with compatibility 0, so 2 shows that the failed
      // load did put the defaults in.
      EXPECT_EQ(g_optionParams.compatibility, 2);  // the defaults, not half a file
    } else {
      EXPECT_EQ(problem, QString());
      c.check(g_optionParams);
    }
    EXPECT_EQ(ReadAll(SettingsFile(m_home)), c.content);  // loading writes nothing
    // Saving comes after good and bad loads alike. After a good one it may rewrite the file, so
    // the bytes are compared again only for the rows with a problem, where the refusal has to
    // outlast the load.
    SaveOptions();
    if (*c.problem) {
      EXPECT_EQ(ReadAll(SettingsFile(m_home)), c.content);  // nor does saving
    }
  }
}

// A password written in the clear is used, and sealed when the record is next saved.
TEST_F(OptionsStoreTest, ClearPasswordIsSealedOnTheNextSave) {
  // The resolution of 3 differs from the default of 2, so it shows that sealing the password does
  // not cost the other values.
  WriteFile(SettingsFile(m_home), "[Option]\nstrOwnerPassword=typed by hand\nnSolution=3\n");
  EXPECT_EQ(LoadOptions(), QString());
  SaveOptions();
  // Searches the raw bytes, so the clear text may not remain under any key.
  EXPECT_FALSE(ReadAll(SettingsFile(m_home)).contains("typed by hand"));
  // Emptied so that the password can come back only by opening the sealed value in the file.
  g_optionParams = OptionParams{};
  EXPECT_EQ(LoadOptions(), QString());
  EXPECT_EQ(g_optionParams.ownerPassword, "typed by hand");
  EXPECT_EQ(g_optionParams.resolution, 3);
}

// --options FILE: a whole record over the defaults, with the same checks; nothing written.
TEST_F(OptionsStoreTest, OptionsFileOfTheUser) {
  const QString path = m_home.UserConfigFolder() + QStringLiteral("/run.conf");
  WriteFile(path, "[Option]\nnLevel=0\nstrUserPassword=reader\n");
  // Left in its bare state on purpose: ReadOptionsFile has to supply the defaults itself, which
  // the compatibility of 2 shows although the file does not mention it.
  OptionParams options;
  EXPECT_EQ(ReadOptionsFile(path, options), QString());
  EXPECT_EQ(options.encryptionLevel, 0);
  EXPECT_EQ(options.compatibility, 2);
  EXPECT_EQ(options.userPassword, "reader");
  // The bytes are unchanged, so the password stays readable in this file, unlike in the settings
  // file that SaveOptions rewrites.
  EXPECT_EQ(ReadAll(path), QByteArray("[Option]\nnLevel=0\nstrUserPassword=reader\n"));
  // A file that is not there is a problem to report and does not quietly stand for the defaults.
  EXPECT_TRUE(
      ReadOptionsFile(path + QStringLiteral(".missing"), options).contains(QStringLiteral("cannot be read")));
  WriteFile(path, "[Other]\nnLevel=0\n");
  EXPECT_TRUE(ReadOptionsFile(path, options).contains(QStringLiteral("no [Option] section")));
}

// Security the options cannot give is a problem the conversion reports.
TEST_F(OptionsStoreTest, SecurityProblems) {
  OptionParams options;
  ResetOptions(options);
  // Security is off by default, so the empty owner password does not matter until the next line
  // turns it on.
  EXPECT_EQ(SecurityProblem(options), QString());
  options.useSecurity = 1;
  EXPECT_EQ(SecurityProblem(options),
            QStringLiteral("The owner password can not be empty, pleaset set it in the option dialog."));
  options.ownerPassword = QStringLiteral("owner");
  EXPECT_EQ(SecurityProblem(options), QString());
}

// A later start reads without resetting: missing numbers keep the record's values
// (zero in a fresh process), missing flags read 0.
TEST_F(OptionsStoreTest, LaterStartReadsOnlyWhatIsStored) {
  // Without the mark the load would start from the defaults, and the two zeros expected below
  // would be 2 and 1.
  MarkNotFirstRun();
  {
    SettingsStore key = OptionKey();
    key.WriteNumber(QStringLiteral("nSolution"), 4);
    key.WriteText(QStringLiteral("bEmbedAllFont"), QStringLiteral(" TRUE "));
    // The comma has to survive the trip as part of one text; the store must write it so that it
    // does not read back as a list.
    key.WriteText(QStringLiteral("strFolder"), QStringLiteral("/data/out, with comma/"));
  }
  // Neither value is stored, yet both start at 1: the missing number must keep its 1 and the
  // missing flag must drop to 0.
  g_optionParams.colorModel = 1;
  g_optionParams.useSecurity = 1;

  LoadOptions();

  EXPECT_EQ(g_optionParams.compatibility, 0);  // PDF 1.2, not the default 1.4
  EXPECT_EQ(g_optionParams.encryptionLevel, 0);
  EXPECT_EQ(g_optionParams.resolution, 4);
  EXPECT_EQ(g_optionParams.colorModel, 1);
  EXPECT_EQ(g_optionParams.useSecurity, 0);
  EXPECT_EQ(g_optionParams.embedAllFonts, 1);
  EXPECT_EQ(g_optionParams.outputFolder, "/data/out, with comma/");
}

// Values are taken whole here: no 400-byte buffer cuts or drops a long folder.
TEST_F(OptionsStoreTest, LongTextsAreReadWhole) {
  MarkNotFirstRun();
  // In UTF-16, 199 characters and a terminator fill exactly 400 bytes, 200 characters need one
  // more unit, and 450 go far beyond.
  for (const qsizetype length : {199, 200, 450}) {
    const QString stored = u'/' + QString(length - 1, u'f');
    OptionKey().WriteText(QStringLiteral("strFolder"), stored);
    // Cleared so that a load which skips the value cannot pass on an earlier text.
    g_optionParams.outputFolder.clear();
    LoadOptions();
    EXPECT_EQ(g_optionParams.outputFolder, stored) << length;
  }
}

TEST_F(OptionsStoreTest, PasswordsRoundTripAndNeverAppearInTheFile) {
  LoadOptions();
  // The letters outside ASCII show that the encoding survives sealing and opening.
  const QString user = QStringLiteral("open sesame ÄØ");
  const QString owner = QStringLiteral("0wner-Geheimnis");
  g_optionParams.userPassword = user;
  g_optionParams.ownerPassword = owner;
  g_optionParams.resolution = 5;
  SaveOptions();

  g_optionParams = OptionParams{};
  LoadOptions();
  EXPECT_EQ(g_optionParams.userPassword, user);
  EXPECT_EQ(g_optionParams.ownerPassword, owner);
  EXPECT_EQ(g_optionParams.resolution, 5);

  const QByteArray stored = ReadAll(SettingsFile(m_home));
  for (const QString& secret : {user, owner}) {
    EXPECT_FALSE(stored.contains(secret.toUtf8()));
    // The first six characters, such as "0wner-", are searched for on their own, so a password
    // stored in part or cut short is noticed too.
    EXPECT_FALSE(stored.contains(secret.left(6).toLatin1()));
  }
  EXPECT_EQ(ModeOf(SettingsFile(m_home)), 0600u);
}

// Sealed passwords are stored as binary and typed ones as text; a text value has to come through
// unchanged.
TEST_F(OptionsStoreTest, PlainTextPasswordIsStillRead) {
  MarkNotFirstRun();
  OptionKey().WriteText(QStringLiteral("strOwnerPassword"), QStringLiteral("typed by hand"));
  LoadOptions();
  EXPECT_EQ(g_optionParams.ownerPassword, "typed by hand");
}

// Damaged data, a value sealed under another key, or a lost key file: the field stays.
TEST_F(OptionsStoreTest, ProtectedValueThatCannotBeOpenedLeavesTheField) {
  // The first load creates the key file, and the save then gives a properly sealed value to
  // damage.
  LoadOptions();
  g_optionParams.ownerPassword = QStringLiteral("secret");
  SaveOptions();
  const QByteArray sealed = *OptionKey().ReadBinary(QStringLiteral("strOwnerPassword"));

  QByteArray tampered = sealed;
  // Changes a single bit of the last byte: even the smallest damage must be refused and not opened
  // to a slightly different password.
  tampered[tampered.size() - 1] = static_cast<char>(tampered.back() ^ 0x01);
  for (const QByteArray& damaged : {tampered, QByteArray("\x01\x02\x03", 3), QByteArray(64, 'x')}) {
    OptionKey().WriteBinary(QStringLiteral("strOwnerPassword"), damaged);
    // Differs from both the sealed "secret" and an empty text, so the check tells a field left
    // alone from one that was opened or cleared.
    g_optionParams.ownerPassword = QStringLiteral("before");
    LoadOptions();
    EXPECT_EQ(g_optionParams.ownerPassword, "before");
  }

  // The good value goes back first, so the missing key file is the only reason left for it not to
  // open.
  OptionKey().WriteBinary(QStringLiteral("strOwnerPassword"), sealed);
  ASSERT_TRUE(QFile::remove(KeyFile(m_home)));
  g_optionParams.ownerPassword = QStringLiteral("before");
  LoadOptions();
  EXPECT_EQ(g_optionParams.ownerPassword, "before");
}

// A key file someone else could have planted (a link, or readable by others) is not
// trusted: the password is then not stored at all rather than stored in the clear.
TEST_F(OptionsStoreTest, UntrustedKeyFileMeansNoPasswordIsStored) {
  LoadOptions();
  // The first load made a key file here, and QFile::link does not replace an existing file.
  ASSERT_TRUE(QFile::remove(KeyFile(m_home)));
  const QString elsewhere = m_home.WriteFile(QStringLiteral("planted.key"), QByteArray(32, 'k'));
  ASSERT_TRUE(QFile::link(elsewhere, KeyFile(m_home)));

  g_optionParams.ownerPassword = QStringLiteral("secret");
  SaveOptions();
  // The first load stored an empty owner password, so the save has to remove the key and not
  // merely skip it. Both forms are asked for, since a clear password would be a text.
  EXPECT_FALSE(OptionKey().ReadBinary(QStringLiteral("strOwnerPassword")).has_value());
  EXPECT_FALSE(OptionKey().ReadText(QStringLiteral("strOwnerPassword")).has_value());
  EXPECT_FALSE(ReadAll(SettingsFile(m_home)).contains("secret"));

  ASSERT_TRUE(QFile::remove(KeyFile(m_home)));
  // The second case is a regular file with the same content. The permissions are set after the
  // copy because QFile::copy carries over those of the source; the result is mode 0604, readable
  // by others.
  QFile::copy(elsewhere, KeyFile(m_home));
  QFile::setPermissions(KeyFile(m_home), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
  SaveOptions();
  EXPECT_FALSE(OptionKey().ReadBinary(QStringLiteral("strOwnerPassword")).has_value());
}

// No load or save runs in this test, so a settings file at its end could come only from the reset.
// The output folder follows this test's home, so it is worked out when the reset runs.
TEST_F(OptionsStoreTest, ResetRestoresDefaultsWithoutTouchingTheStore) {
  g_optionParams.encryptionLevel = 0;
  g_optionParams.ownerPassword = QStringLiteral("x");
  ResetOptions();
  EXPECT_EQ(g_optionParams.encryptionLevel, 1);
  EXPECT_TRUE(g_optionParams.ownerPassword.isEmpty());
  EXPECT_EQ(g_optionParams.outputFolder, m_home.Path(QStringLiteral("home/Documents/")));
  EXPECT_FALSE(QFileInfo::exists(SettingsFile(m_home)));
}

}  // namespace
