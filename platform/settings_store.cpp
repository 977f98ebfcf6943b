/*
 * Maps named values of one group onto a QSettings object that each store owns. Writes and removals
 * change that object and set m_dirty; Sync brings them to disk, and the destructor calls it when
 * something is still pending. For the user scope Sync also guards the file's rights, before and
 * after Qt writes. Reads look at the type of the stored variant and give nothing when the kind
 * does not fit.
 */
#include "platform/settings_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

QSettings::Scope QtScope(SettingsStore::Scope scope) {
  return scope == SettingsStore::Scope::User ? QSettings::UserScope : QSettings::SystemScope;
}

// Makes the file before Qt writes it, so it never exists with wider rights, and
// narrows the rights of a file made earlier by someone else's defaults.
void CreatePrivateFile(const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  const QByteArray local = QFile::encodeName(path);
  // Without O_TRUNC the settings already in the file survive. A symbolic link makes the open fail,
  // and nothing is changed.
  const int fd = open(local.constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  // The mode given to open applies only to a file it creates, so an existing one needs this call
  // to be narrowed.
  fchmod(fd, 0600);
  close(fd);
}

}  // namespace

SettingsStore::SettingsStore(Scope scope, const QString& organization, const QString& application,
                             const QString& group)
    : m_settings(
          std::make_unique<QSettings>(QSettings::NativeFormat, QtScope(scope), organization, application)),
      m_group(group),
      m_scope(scope) {
  // By default QSettings would also search the organization's general file and the system files
  // for a missing value.
  m_settings->setFallbacksEnabled(false);
}

// The System scope here has one effect: Sync leaves the rights of the user's own file alone.
SettingsStore::SettingsStore(const QString& filePath, const QString& group)
    : m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat)),
      m_group(group),
      m_scope(Scope::System) {}

SettingsStore::~SettingsStore() {
  if (m_dirty) Sync();
}

QString SettingsStore::FilePath() const {
  return m_settings->fileName();
}

// Group "Print" and name "Copies" give "Print/Copies"; without a group the name stands alone.
QString SettingsStore::Key(const QString& name) const {
  return m_group.isEmpty() ? name : m_group + u'/' + name;
}

bool SettingsStore::GroupExists() const {
  if (m_group.isEmpty()) return !m_settings->allKeys().isEmpty();
  // beginGroup changes the shared settings object, so endGroup must run before returning:
  // otherwise the full paths from Key would be looked up inside the group.
  m_settings->beginGroup(m_group);
  const bool exists = !m_settings->allKeys().isEmpty();
  m_settings->endGroup();
  return exists;
}

bool SettingsStore::FileHoldsKeys() const {
  return !m_settings->allKeys().isEmpty();
}

bool SettingsStore::FormatIntact() const {
  return m_settings->status() != QSettings::FormatError;
}

bool SettingsStore::Contains(const QString& name) const {
  return m_settings->contains(Key(name));
}

QStringList SettingsStore::ChildGroups() const {
  if (m_group.isEmpty()) return m_settings->childGroups();
  m_settings->beginGroup(m_group);
  QStringList groups = m_settings->childGroups();
  m_settings->endGroup();
  return groups;
}

// The file format keeps no types: a number and a text both come back as text, and
// only binary values are marked. A text read as a list (an unquoted comma) is no text.
std::optional<QString> SettingsStore::ReadText(const QString& name) const {
  const QVariant value = m_settings->value(Key(name));
  const int type = value.typeId();
  if (type == QMetaType::QString) return value.toString();
  // A number written through this object can still be held as an integer, before any file has
  // turned it into text.
  if (type == QMetaType::Int || type == QMetaType::UInt || type == QMetaType::LongLong)
    return value.toString();
  return std::nullopt;
}

std::optional<int32_t> SettingsStore::ReadNumber(const QString& name) const {
  const std::optional<QString> text = ReadText(name);
  if (!text) return std::nullopt;
  bool ok = false;
  // " 42 " gives 42, while "0x10", "4.5" and 2147483648, one above the 32-bit range, give nothing.
  const int32_t number = text->trimmed().toInt(&ok, 10);
  if (!ok) return std::nullopt;
  return number;
}

std::optional<QByteArray> SettingsStore::ReadBinary(const QString& name) const {
  const QVariant value = m_settings->value(Key(name));
  if (value.typeId() != QMetaType::QByteArray) return std::nullopt;
  return value.toByteArray();
}

// The result only tells whether the file can be written at all; whether the value reached the disk
// is known after Sync.
bool SettingsStore::Written() {
  m_dirty = true;
  return m_settings->isWritable();
}

bool SettingsStore::WriteText(const QString& name, const QString& text) {
  m_settings->setValue(Key(name), text);
  return Written();
}

bool SettingsStore::WriteNumber(const QString& name, int32_t number) {
  m_settings->setValue(Key(name), number);
  return Written();
}

bool SettingsStore::WriteBinary(const QString& name, const QByteArray& bytes) {
  m_settings->setValue(Key(name), bytes);
  return Written();
}

void SettingsStore::Remove(const QString& name) {
  m_settings->remove(Key(name));
  m_dirty = true;
}

bool SettingsStore::Sync() {
  if (m_scope == Scope::User) CreatePrivateFile(FilePath());
  m_settings->sync();
  m_dirty = false;
  // Set again after the write, in case Qt put a new file in place of the prepared one.
  if (m_scope == Scope::User) QFile::setPermissions(FilePath(), QFile::ReadOwner | QFile::WriteOwner);
  return m_settings->status() == QSettings::NoError;
}

}  // namespace platform
