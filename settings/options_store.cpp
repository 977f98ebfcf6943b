#include "settings/options_store.h"

#include "app/paths.h"
#include "platform/secret_store.h"
#include "platform/settings_store.h"
#include "settings/option_fields.h"

#include <QFileInfo>
#include <QSet>

namespace {

// The protected values found in the store but not readable with its key file. Kept for
// the process, like the record itself, so that saving does not destroy them.
QSet<QString>& UnreadableNames() {
  static QSet<QString> names;
  return names;
}

platform::SettingsStore OpenOptionKey() {
  return platform::SettingsStore(platform::SettingsStore::Scope::User, QStringLiteral("Tarnwick"),
                                 QStringLiteral("gridscribepro"), QStringLiteral("Option"));
}

// The key that protects the passwords lives beside the settings file.
QString KeyFilePath(const platform::SettingsStore& key) {
  return QFileInfo(key.FilePath()).absolutePath() + QStringLiteral("/gridscribepro.key");
}

void ReadText(const platform::SettingsStore& key, const QString& name, QString& field) {
  const std::optional<QString> text = key.ReadText(name);
  if (text) field = *text;  // taken whole, whatever its length
}

// A password stored as plain text (by hand, or by an older version) is still used.
void ReadProtected(const platform::SettingsStore& key, const QString& name, QString& field) {
  if (key.ReadText(name)) return ReadText(key, name, field);
  const std::optional<QByteArray> sealed = key.ReadBinary(name);
  if (!sealed) return;
  if (const std::optional<QString> text = platform::UnprotectText(KeyFilePath(key), *sealed)) {
    field = *text;
    return;
  }
  UnreadableNames().insert(name);  // the field keeps what it held
}

// A password is never written in the clear: without a key its old value goes. One that
// could not be read stays as it is until the user types a new one.
void WriteProtected(platform::SettingsStore& key, const QString& name, const QString& text) {
  if (text.isEmpty() && UnreadableNames().contains(name)) return;
  UnreadableNames().remove(name);
  if (const std::optional<QByteArray> sealed = platform::ProtectText(KeyFilePath(key), text))
    key.WriteBinary(name, *sealed);
  else
    key.Remove(name);
}

void ReadField(const platform::SettingsStore& key, const OptionField& field, OptionParams& options) {
  const QString name = QString::fromLatin1(field.name);
  switch (field.kind) {
    case OptionKind::Flag:
      options.*field.number = ReadRegBool(key, name);
      return;
    case OptionKind::Number:
      if (const std::optional<int32_t> number = key.ReadNumber(name)) options.*field.number = *number;
      return;
    case OptionKind::Text:
      return ReadText(key, name, options.*field.text);
    case OptionKind::Protected:
      return ReadProtected(key, name, options.*field.text);
  }
}

void WriteField(platform::SettingsStore& key, const OptionField& field, const OptionParams& options) {
  const QString name = QString::fromLatin1(field.name);
  switch (field.kind) {
    case OptionKind::Flag:
      WriteRegBool(key, name, options.*field.number);
      return;
    case OptionKind::Number:
      key.WriteNumber(name, options.*field.number);
      return;
    case OptionKind::Text:
      key.WriteText(name, options.*field.text);
      return;
    case OptionKind::Protected:
      WriteProtected(key, name, options.*field.text);
      return;
  }
}

}  // namespace

int32_t ReadRegBool(const platform::SettingsStore& key, const QString& name) {
  const std::optional<QString> text = key.ReadText(name);
  if (!text) return 0;
  return text->trimmed() == QStringLiteral("TRUE") ? 1 : 0;
}

bool WriteRegBool(platform::SettingsStore& key, const QString& name, int32_t value) {
  return key.WriteText(name, value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}

void LoadOptions() {
  UnreadableNames().clear();
  {
    platform::SettingsStore key = OpenOptionKey();
    if (ReadRegBool(key, QStringLiteral("bNotFirstRun"))) {
      for (const OptionField& field : OptionFields()) ReadField(key, field, g_optionParams);
      return;
    }
    WriteRegBool(key, QStringLiteral("bNotFirstRun"), 1);
  }
  ResetOptions();
  SaveOptions();
}

void SaveOptions() {
  platform::SettingsStore key = OpenOptionKey();
  for (const OptionField& field : OptionFields()) WriteField(key, field, g_optionParams);
  key.Sync();
}

QString UnreadablePasswordProblem() {
  if (UnreadableNames().isEmpty()) return {};
  const QString keyFile = KeyFilePath(OpenOptionKey());
  return QStringLiteral(
             "the stored document passwords cannot be read: their key file %1 is missing or not "
             "private to you; set the passwords again in the options")
      .arg(keyFile);
}

void ResetOptions() {
  ResetOptions(g_optionParams);
}

void ResetOptions(OptionParams& options) {
  for (const OptionField& field : OptionFields()) {
    if (field.number) options.*field.number = field.defaultValue;
    if (field.text) (options.*field.text).clear();
  }
  const QString documents = GetDocumentsFolder();
  if (!documents.isEmpty()) options.strFolder = AddTrailingBackslash(documents);
}
