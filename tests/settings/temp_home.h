#pragma once
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>

#include <cstdlib>

// A private, throw-away home for one test: HOME, the user's and the system's
// settings folders, the cache and temporary folders and the driver package's
// system folder all point into it, so no test touches the real ones.
//
// Qt reads XDG_CONFIG_HOME and XDG_CONFIG_DIRS (Qt 6.4 does take the system scope's
// folder from XDG_CONFIG_DIRS) only once per process, when settings are first used;
// later tests in the same process move both scopes with QSettings::setPath.
class TempHome {
 public:
  TempHome() : m_dir(QStringLiteral(TEST_BINARY_DIR "/gstest-XXXXXX")) {
    for (const char* folder : {"home/.config", "home/Documents", "xdg", "system", "cache", "tmp"})
      QDir().mkpath(Path(QString::fromLatin1(folder)));
    Set("HOME", Path(QStringLiteral("home")));
    Set("XDG_CONFIG_HOME", UserConfigFolder());
    Set("XDG_CONFIG_DIRS", SystemConfigFolder());
    Set("XDG_CACHE_HOME", Path(QStringLiteral("cache")));
    Set("TMPDIR", Path(QStringLiteral("tmp")));
    Set("GRIDSCRIBE_SYSTEM_FOLDER", SystemFolder());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, UserConfigFolder());
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, SystemConfigFolder());
  }

  QString Path(const QString& relative) const { return m_dir.path() + u'/' + relative; }
  QString UserConfigFolder() const { return Path(QStringLiteral("home/.config")); }
  QString SystemConfigFolder() const { return Path(QStringLiteral("xdg")); }
  QString SystemFolder() const { return Path(QStringLiteral("system")); }

  // Writes a small text file (a fixture) and gives its path.
  QString WriteFile(const QString& relative, const QByteArray& content) const {
    const QString path = Path(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(content);
    return path;
  }

 private:
  static void Set(const char* name, const QString& value) {
    setenv(name, QFile::encodeName(value).constData(), 1);
  }

  QTemporaryDir m_dir;
};
