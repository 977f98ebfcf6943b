#pragma once
#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

namespace platform {

// One key of the settings store: a group in a Qt settings file (native format),
// opened for the user or for the whole system. Values come in the three kinds the
// store keeps: text, 32-bit number and binary. Only this key's own file is read:
// the user scope never falls back to the system's files, so the two stay apart.
class SettingsStore {
 public:
  enum class Scope { User, System };

  // organization/application name the file: "Tarnwick", "gridscribepro" is
  // <config>/Tarnwick/gridscribepro.conf; an empty application gives <config>/<organization>.conf.
  SettingsStore(Scope scope, const QString& organization, const QString& application,
                const QString& group = QString());
  // A settings file named by the user, in the same format (read it; writes are not meant).
  SettingsStore(const QString& filePath, const QString& group);
  ~SettingsStore();  // writes what is pending (see Sync)
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  QString FilePath() const;
  bool GroupExists() const;                  // the file holds anything under this key
  bool FileHoldsKeys() const;                // the file holds any value at all, under any key
  bool FormatIntact() const;                 // false when the file could not be parsed (a damaged line)
  bool Contains(const QString& name) const;  // a value of that name exists, of whatever kind
  QStringList ChildGroups() const;           // subkeys of this key

  std::optional<QString> ReadText(const QString& name) const;       // a text value, else nothing
  std::optional<int32_t> ReadNumber(const QString& name) const;     // a decimal number, else nothing
  std::optional<QByteArray> ReadBinary(const QString& name) const;  // a binary value, else nothing

  bool WriteText(const QString& name, const QString& text);
  bool WriteNumber(const QString& name, int32_t number);
  bool WriteBinary(const QString& name, const QByteArray& bytes);
  void Remove(const QString& name);

  // Writes pending changes. A user file is created readable by its owner only,
  // and kept so: it holds protected values. Gives false when the file cannot be written.
  bool Sync();

 private:
  QString Key(const QString& name) const;
  bool Written();

  std::unique_ptr<QSettings> m_settings;
  QString m_group;
  Scope m_scope;
  bool m_dirty = false;
};

}  // namespace platform
