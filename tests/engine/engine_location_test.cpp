/*
 * Checks how the engine library and its search path are found, using configuration files written
 * into a temporary home. The first test runs a table of file sets through FindEngine and compares
 * the result and both output strings. The other two cover the layers beneath: listing versions and
 * querying one edition's value, then reading single keys from an ini file. Files must be in place
 * before a lookup is made, so every test fills its home first.
 */
#include "engine/engine_location.h"
#include "engine/ini_file.h"
#include "tests/settings/qstring_printer.h"
#include "tests/settings/temp_home.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

// Fixture files by their place in the temporary home; "@" stands for its path.
using Files = std::map<QString, QByteArray>;

// Places are relative to the temporary home: "xdg" holds the system-wide edition files,
// "home/.config" the user's own.
const char* const kIni = "system/prnconf.ini";
const char* const kGplSystem = "xdg/GPL Ghostscript.conf";
const char* const kGplUser = "home/.config/GPL Ghostscript.conf";
const char* const kAfplSystem = "xdg/AFPL Ghostscript.conf";
const char* const kAladdinUser = "home/.config/Aladdin Ghostscript.conf";

// Both libraries are created for every case, so a DLL naming engines/missing.so is the one that
// points at no file.
void Install(const TempHome& home, const Files& files) {
  home.WriteFile(QStringLiteral("engines/libgs-a.so"), "a");
  home.WriteFile(QStringLiteral("engines/libgs-b.so"), "b");
  for (const auto& [place, content] : files) {
    QByteArray text = content;
    // The last character of the home's path is dropped because the tables write their own slash
    // after "@". The replacement is made in a copy, as the table is const.
    home.WriteFile(place, text.replace('@', home.Path(QString()).chopped(1).toUtf8()));
  }
}

QString Expanded(const TempHome& home, const char* text) {
  return QString::fromUtf8(text).replace(u'@', home.Path(QString()).chopped(1));
}

// The library and the search path are looked up separately, so they may come from different
// editions or from user and system files. The highest listed version decides alone: with [8.5] and
// [8.49] present, 850 is looked up as "8.50", nothing matches, and 8.49 is not tried instead.
TEST(EngineLocationTest, FindsTheEngineByConfigurationFileThenEditions) {
  const QByteArray gpl905 = "[9.05]\nGS_DLL=/gpl/905/libgs.so\nGS_LIB=/gpl/905/lib:/gpl/905/fonts\n";
  const struct {
    const char* name;
    Files files;
    // When false, dll and lib are not compared; both outputs must keep their starting text.
    bool found;
    const char* dll;
    const char* lib;
  } cases[] = {
      {"configuration file with both keys",
       {{kIni, "[PRNCONFDriver]\nDLL=@/engines/libgs-a.so\nLIB=/ini/lib:/ini/fonts\n"}, {kGplSystem, gpl905}},
       true,
       "@/engines/libgs-a.so",
       "/ini/lib:/ini/fonts"},
      {"configuration file without LIB: empty search path",
       {{kIni, "[prnconfdriver]\ndll = @/engines/libgs-b.so\n"}},
       true,
       "@/engines/libgs-b.so",
       ""},
      {"configuration file naming a missing library: its LIB is ignored",
       {{kIni, "[PRNCONFDriver]\nDLL=@/engines/missing.so\nLIB=/ini/lib\n"}, {kGplSystem, gpl905}},
       true,
       "/gpl/905/libgs.so",
       "/gpl/905/lib:/gpl/905/fonts"},
      {"configuration file with an empty DLL",
       {{kIni, "[PRNCONFDriver]\nDLL=\nLIB=/ini/lib\n"}},
       false,
       "",
       ""},
      {"highest version wins, user values before system values",
       {{kGplSystem, "[8.71]\nGS_DLL=/gpl/871/libgs.so\nGS_LIB=/gpl/871/lib\n" + gpl905},
        {kGplUser, "[9.05]\nGS_DLL=/user/905/libgs.so\n"}},
       true,
       "/user/905/libgs.so",
       "/gpl/905/lib:/gpl/905/fonts"},
      {"a version under another edition is looked up in every edition",
       {{kAfplSystem, "[8.54]\nGS_DLL=/afpl/854/libgs.so\nGS_LIB=/afpl/854/lib\n"}, {kGplSystem, gpl905}},
       true,
       "/gpl/905/libgs.so",
       "/gpl/905/lib:/gpl/905/fonts"},
      {"values split across editions, first edition first",
       {{kAfplSystem, "[9.05]\nGS_DLL=/afpl/905/libgs.so\n"}, {kGplSystem, gpl905}},
       true,
       "/afpl/905/libgs.so",
       "/gpl/905/lib:/gpl/905/fonts"},
      {"a user value of an edition without system versions still counts",
       {{kAladdinUser, "[9.05]\nGS_LIB=/aladdin/905/lib\n"}, {kGplSystem, gpl905}},
       true,
       "/gpl/905/libgs.so",
       "/aladdin/905/lib"},
      {"below 5.50 is refused",
       {{kGplSystem, "[5.10]\nGS_DLL=/gpl/510/libgs.so\nGS_LIB=/gpl/510/lib\n"}},
       false,
       "",
       ""},
      {"8.5 is 850, looked up as 8.50",
       {{kGplSystem,
         "[8.5]\nGS_DLL=/gpl/85/libgs.so\nGS_LIB=/gpl/85/lib\n[8.49]\nGS_DLL=/gpl/849/libgs.so\nGS_LIB=/"
         "x\n"}},
       false,
       "",
       ""},
      {"highest version lacks GS_LIB everywhere",
       {{kGplSystem, "[9.05]\nGS_DLL=/gpl/905/libgs.so\n[8.71]\nGS_DLL=/a\nGS_LIB=/b\n"}},
       false,
       "",
       ""},
      {"versions only in the user's files are not listed", {{kGplUser, gpl905}}, false, "", ""},
      {"nothing installed", {}, false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempHome home;  // each case in a home of its own
    Install(home, c.files);
    // A marker rather than an empty string, because an empty search path is a valid result.
    QString searchPath = QStringLiteral("untouched");
    QString libraryPath = QStringLiteral("untouched");
    // A mismatch here ends the whole test, so later cases do not run.
    ASSERT_EQ(FindEngine(searchPath, libraryPath), c.found);
    EXPECT_EQ(libraryPath, c.found ? Expanded(home, c.dll) : QStringLiteral("untouched"));
    EXPECT_EQ(searchPath, c.found ? Expanded(home, c.lib) : QStringLiteral("untouched"));
  }
}

// A version is the major number times 100 plus two decimals: "8.5" gives 850, "9" gives 900, and
// "7.123" gives 712 because the third decimal is dropped. The user's 9.99 is not listed.
TEST(EngineLocationTest, VersionNumbersFromGroupNames) {
  TempHome home;
  Install(home, {{kGplSystem, "[8.71]\nGS_DLL=a\n[10.01]\nGS_DLL=a\n[8.5]\nGS_DLL=a\n[9]\nGS_DLL=a\n"},
                 {kAfplSystem, "[7.123]\nGS_DLL=a\n[5.1x]\nGS_DLL=a\n"},
                 {kGplUser, "[9.99]\nGS_DLL=a\n"}});
  std::vector<int32_t> versions = ListEngineVersions();
  // Sorted so that the comparison does not depend on the listing order.
  std::sort(versions.begin(), versions.end());
  // 5.1x: a non-digit counts by its code ('x' - '0' = 72), as the version arithmetic has it.
  EXPECT_EQ(versions, (std::vector<int32_t>{510 + 72, 712, 850, 871, 900, 1001}));

  QString value;
  EXPECT_TRUE(QueryEngineValue(1001, QStringLiteral("GPL Ghostscript"), QStringLiteral("GS_DLL"), value));
  // 850 is sought as group "8.50", which the file's [8.5] does not match.
  EXPECT_FALSE(QueryEngineValue(850, QStringLiteral("GPL Ghostscript"), QStringLiteral("GS_DLL"), value));
  // 871 exists under GPL alone; a query for one edition does not fall back to another.
  EXPECT_FALSE(QueryEngineValue(871, QStringLiteral("AFPL Ghostscript"), QStringLiteral("GS_DLL"), value));
}

TEST(IniFileTest, ReadsValuesLikeTheProfileFunctions) {
  TempHome home;
  // The text mixes a byte order mark, CRLF ends, padded names, quotes and a commented key; [Other]
  // comes first with its own DLL, so ignoring sections would return the wrong value.
  const QString path = home.WriteFile(QStringLiteral("system/prnconf.ini"),
                                      "\xef\xbb\xbf; driver package\r\n[Other]\r\nDLL=/other\r\n"
                                      "[ PRNCONFDriver ]\r\n  Dll  =  \"/usr/lib/libgs.so\"  \r\n"
                                      ";LIB=/commented\r\nLIB=/a:/b=c\r\nEMPTY=\r\n");
  const QString section = QStringLiteral("prnconfdriver");
  EXPECT_EQ(GetIniString(path, section, QStringLiteral("DLL"), QStringLiteral("d")), "/usr/lib/libgs.so");
  // Only the first "=" separates key from value, so "/a:/b=c" stays whole.
  EXPECT_EQ(GetIniString(path, section, QStringLiteral("lib"), QStringLiteral("d")), "/a:/b=c");
  // A key that is present but empty gives an empty string, not the default.
  EXPECT_EQ(GetIniString(path, section, QStringLiteral("EMPTY"), QStringLiteral("d")), "");
  EXPECT_EQ(GetIniString(path, section, QStringLiteral("missing"), QStringLiteral("d")), "d");
  EXPECT_EQ(GetIniString(path, QStringLiteral("Absent"), QStringLiteral("DLL"), QStringLiteral("d")), "d");
  EXPECT_EQ(GetIniString(path + QStringLiteral(".none"), section, QStringLiteral("DLL"), QStringLiteral("d")),
            "d");
}

}  // namespace
