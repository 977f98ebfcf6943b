/*
 * Locates the engine's library file and search path. The driver configuration is asked first; if
 * it gives no existing library, the installed editions are searched. That search turns version
 * group names into numbers, takes the highest and formats it as text again to read its two values.
 * Nothing is kept here between calls.
 */
#include "engine/engine_location.h"

#include "engine/ini_file.h"
#include "platform/paths.h"
#include "platform/settings_store.h"

#include <QFileInfo>

#include <algorithm>
#include <array>

namespace {

constexpr int32_t kLowestVersion = 550;

// The order matters: when several editions hold a value for the same version, the earliest in this
// list supplies it.
const std::array<QString, 3>& Editions() {
  static const std::array<QString, 3> editions{QStringLiteral("AFPL Ghostscript"),
                                               QStringLiteral("Aladdin Ghostscript"),
                                               QStringLiteral("GPL Ghostscript")};
  return editions;
}

// "8.71" is 871, "10.01" is 1001 and "8.5" is 850: digits after the second one after
// the point are ignored. Other characters are not refused but count by their code,
// as the installers' own tools do; the arithmetic wraps rather than overflows.
int32_t VersionNumber(const QString& name) {
  const QByteArray text = name.toLocal8Bit();
  // Going through uint8_t keeps bytes above 127 from becoming negative; a character below '0'
  // wraps around as unsigned.
  const auto digit = [&](qsizetype i) { return static_cast<uint32_t>(static_cast<uint8_t>(text[i])) - 48u; };
  uint32_t version = 0;
  qsizetype i = 0;
  // Each step keeps the number already scaled by 100: for "10.01", '1' gives 100 and '0' gives
  // 1000, then the digits after the point add 0 and 1. A name without a point, such as "9", gives
  // 900.
  for (; i < text.size() && text[i] != '.'; ++i) version = 10u * (version + 10u * digit(i));
  if (i + 1 < text.size()) version += 10u * digit(i + 1);
  if (i + 2 < text.size()) version += digit(i + 2);
  return static_cast<int32_t>(version);
}

// Whatever the value's kind: a binary value counts as 8-bit text up to its first null.
std::optional<QString> ReadAnyValue(const platform::SettingsStore& key, const QString& name) {
  if (std::optional<QString> text = key.ReadText(name)) return text;
  if (const std::optional<QByteArray> bytes = key.ReadBinary(name)) {
    const qsizetype end = bytes->indexOf('\0');
    return QString::fromLocal8Bit(end < 0 ? *bytes : bytes->left(end));
  }
  return std::nullopt;
}

bool QueryAnyEdition(int32_t version, const QString& valueName, QString& value) {
  for (const QString& edition : Editions())
    if (QueryEngineValue(version, edition, valueName, value)) return true;
  return false;
}

}  // namespace

namespace {

QString DriverConfigurationPath() {
  return AddTrailingBackslash(GetSystemFolder()) + QStringLiteral("prnconf.ini");
}

}  // namespace

// Checks the same conditions as the first half of FindEngine, one by one, so a change to either
// must be made in both.
QString EngineConfigurationProblem() {
  const QString ini = DriverConfigurationPath();
  const QFileInfo file(ini);
  if (!file.exists()) return QStringLiteral("%1 does not exist").arg(ini);
  if (!file.isFile() || !file.isReadable()) return QStringLiteral("%1 cannot be read").arg(ini);
  const QString dll = GetIniString(ini, QStringLiteral("PRNCONFDriver"), QStringLiteral("DLL"), QString());
  if (dll.isEmpty()) return QStringLiteral("%1 names no engine library (DLL in [PRNCONFDriver])").arg(ini);
  if (!QFileInfo(dll).isFile())
    return QStringLiteral("%1 names the engine library %2, which does not exist").arg(ini, dll);
  return {};
}

bool FindEngine(QString& searchPath, QString& libraryPath) {
  const QString ini = DriverConfigurationPath();
  const QString section = QStringLiteral("PRNCONFDriver");
  const QString dll = GetIniString(ini, section, QStringLiteral("DLL"), QString());
  // A configured library that is not there is no failure: the search goes on among the installed
  // editions. A missing LIB still counts as found, with an empty search path.
  if (!dll.isEmpty() && QFileInfo(dll).isFile()) {
    searchPath = GetIniString(ini, section, QStringLiteral("LIB"), QString());
    libraryPath = dll;
    return true;
  }
  QString foundSearchPath;
  QString foundLibraryPath;
  if (!FindEngineInRegistry(foundSearchPath, foundLibraryPath)) return false;
  searchPath = foundSearchPath;
  libraryPath = foundLibraryPath;
  return true;
}

bool FindEngineInRegistry(QString& searchPath, QString& libraryPath) {
  const std::vector<int32_t> versions = ListEngineVersions();
  // max_element below needs at least one entry to point to.
  if (versions.empty()) return false;
  const int32_t highest = *std::max_element(versions.begin(), versions.end());
  if (highest < kLowestVersion) return false;
  QString dll;
  QString lib;
  // Only the highest version is tried; if it lacks either value, the search fails without turning
  // to an older one. Locals hold the first value until the second is found, so the outputs never
  // change halfway.
  if (!QueryAnyEdition(highest, QStringLiteral("GS_DLL"), dll)) return false;
  if (!QueryAnyEdition(highest, QStringLiteral("GS_LIB"), lib)) return false;
  searchPath = lib;
  libraryPath = dll;
  return true;
}

std::vector<int32_t> ListEngineVersions() {
  std::vector<int32_t> versions;
  for (const QString& edition : Editions()) {
    // Only system settings are listed, so a version present in the user's settings alone is not
    // considered. The same version in two editions appears twice, which does not affect the
    // maximum.
    const platform::SettingsStore key(platform::SettingsStore::Scope::System, edition, QString());
    for (const QString& name : key.ChildGroups()) versions.push_back(VersionNumber(name));
  }
  return versions;
}

bool QueryEngineValue(int32_t version, const QString& edition, const QString& valueName, QString& value) {
  // The padding keeps the zero: 905 becomes "9.05", not "9.5".
  const QString versionText = QString::asprintf("%d.%02d", version / 100, version % 100);
  for (const auto scope : {platform::SettingsStore::Scope::User, platform::SettingsStore::Scope::System}) {
    const platform::SettingsStore key(scope, edition, QString(), versionText);
    if (const std::optional<QString> found = ReadAnyValue(key, valueName)) {
      value = *found;
      return true;
    }
  }
  return false;
}
