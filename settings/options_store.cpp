#include "settings/options_store.h"

#include "platform/file_lock.h"
#include "platform/paths.h"
#include "platform/secret_store.h"
#include "platform/settings_store.h"
#include "settings/option_fields.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

const QString kFirstRunKey = QStringLiteral("bNotFirstRun");

// The store's state for the process, like the record itself: the protected values found
// but not readable with the key file (so that saving does not destroy them), and whether
// the last load refused the file (so that saving does not overwrite it).
struct StoreState {
  QSet<QString> unreadable;
  bool fileRefused = false;
};

StoreState& State() {
  static StoreState state;
  return state;
}

// Runs that start at once would otherwise see each other's options file half made: a
// program-written file that lacks a flag reads it as FALSE, so one run could convert with
// fonts left out. Reading, making and saving the file take this lock; a holder keeps it for
// milliseconds, and a run that cannot get it in time goes on without it.
constexpr int kOptionsLockWaitMs = 10000;

platform::FileLock LockOptions() {
  return platform::FileLock::TakeWithin(QStringLiteral("options"), kOptionsLockWaitMs);
}

platform::SettingsStore OpenOptionKey() {
  return platform::SettingsStore(platform::SettingsStore::Scope::User, QStringLiteral("Tarnwick"),
                                 QStringLiteral("gridscribepro"), QStringLiteral("Option"));
}

// The key that protects the passwords lives beside the settings file.
QString KeyFilePath(const platform::SettingsStore& key) {
  return QFileInfo(key.FilePath()).absolutePath() + QStringLiteral("/gridscribepro.key");
}

QString Unreadable(const platform::SettingsStore& key, const QString& name, const QString& expected) {
  return QStringLiteral("the value of %1 in %2 cannot be read; expected %3")
      .arg(name, key.FilePath(), expected);
}

// A password stored as plain text (by hand, or by an older version) is used, and sealed
// when the record is next saved. One sealed with a key file that is missing or refused
// is noted in unreadable (the field keeps what it held), or is a problem when unreadable
// is null.
QString ReadProtected(const platform::SettingsStore& key, const QString& name, QString& field,
                      QSet<QString>* unreadable) {
  if (const std::optional<QString> text = key.ReadText(name)) {
    field = *text;
    return {};
  }
  const std::optional<QByteArray> sealed = key.ReadBinary(name);
  if (!sealed) return Unreadable(key, name, QStringLiteral("a password in double quotes"));
  if (const std::optional<QString> text = platform::UnprotectText(KeyFilePath(key), *sealed)) {
    field = *text;
    return {};
  }
  if (!unreadable)
    return Unreadable(key, name, QStringLiteral("a password readable with ") + KeyFilePath(key));
  unreadable->insert(name);
  return {};
}

// What the reading does with a value the file does not hold: a file the program wrote
// clears a missing flag; one written by hand leaves every field as it was (its default).
enum class Missing { kClearFlags, kKeep };

QString ReadField(const platform::SettingsStore& key, const OptionField& field, OptionParams& options,
                  QSet<QString>* unreadable, Missing missing) {
  const QString name = QString::fromLatin1(field.name);
  if (!key.Contains(name)) {
    if (field.kind == OptionKind::Flag && missing == Missing::kClearFlags) options.*field.number = 0;
    return {};
  }
  if (field.kind == OptionKind::Protected) return ReadProtected(key, name, options.*field.text, unreadable);
  const std::optional<QString> text = key.ReadText(name);
  // An unquoted comma makes a list of a text: it would come back changed.
  if (!text) return Unreadable(key, name, QStringLiteral("a single value (quote a text with commas)"));
  const QString expected = SetFieldFromText(field, *text, options);
  return expected.isEmpty() ? QString() : Unreadable(key, name, expected);
}

QString ReadFields(const platform::SettingsStore& key, OptionParams& options, QSet<QString>* unreadable,
                   Missing missing) {
  for (const OptionField& field : OptionFields()) {
    QString problem = ReadField(key, field, options, unreadable, missing);
    if (!problem.isEmpty()) return problem;
  }
  return {};
}

// The file is there and parses, and its values sit under [Option].
QString SectionProblem(const platform::SettingsStore& key) {
  if (!key.FormatIntact())
    return QStringLiteral("the options file %1 cannot be read: a section header or a line is damaged")
        .arg(key.FilePath());
  if (!key.GroupExists() && key.FileHoldsKeys())
    return QStringLiteral("the options file %1 has no [Option] section: its header may be damaged")
        .arg(key.FilePath());
  return {};
}

// A password is never written in the clear: without a key its old value goes. One that
// could not be read stays as it is until the user types a new one.
void WriteProtected(platform::SettingsStore& key, const QString& name, const QString& text) {
  QSet<QString>& unreadable = State().unreadable;
  if (text.isEmpty() && unreadable.contains(name)) return;
  unreadable.remove(name);
  if (const std::optional<QByteArray> sealed = platform::ProtectText(KeyFilePath(key), text))
    key.WriteBinary(name, *sealed);
  else
    key.Remove(name);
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

QString RefuseFile(const QString& problem) {
  State().fileRefused = true;
  State().unreadable.clear();
  ResetOptions();
  return problem;
}

// Every field and the mark that the program wrote them go into the file in one write.
void StartNewUser(platform::SettingsStore& key) {
  ResetOptions();
  for (const OptionField& field : OptionFields()) WriteField(key, field, g_optionParams);
  WriteRegBool(key, kFirstRunKey, 1);
  key.Sync();
}

}  // namespace

int32_t ReadRegBool(const platform::SettingsStore& key, const QString& name) {
  const std::optional<QString> text = key.ReadText(name);
  if (!text) return 0;
  return ReadFlagText(*text).value_or(0);
}

bool WriteRegBool(platform::SettingsStore& key, const QString& name, int32_t value) {
  return key.WriteText(name, value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}

QString LoadOptions() {
  State() = {};
  const platform::FileLock lock = LockOptions();
  platform::SettingsStore key = OpenOptionKey();
  if (const QString problem = SectionProblem(key); !problem.isEmpty()) return RefuseFile(problem);
  if (!key.GroupExists()) {
    StartNewUser(key);
    return {};
  }
  if (key.Contains(kFirstRunKey)) {
    const std::optional<QString> text = key.ReadText(kFirstRunKey);
    if (!text || !ReadFlagText(*text))
      return RefuseFile(Unreadable(key, kFirstRunKey, QStringLiteral("TRUE")));
  }
  // Written by hand: what the user left out keeps its default.
  const bool written = ReadRegBool(key, kFirstRunKey);
  if (!written) ResetOptions();
  const Missing missing = written ? Missing::kClearFlags : Missing::kKeep;
  if (const QString problem = ReadFields(key, g_optionParams, &State().unreadable, missing);
      !problem.isEmpty())
    return RefuseFile(problem);
  return {};
}

void SaveOptions() {
  if (State().fileRefused) return;
  const platform::FileLock lock = LockOptions();
  platform::SettingsStore key = OpenOptionKey();
  for (const OptionField& field : OptionFields()) WriteField(key, field, g_optionParams);
  key.Sync();
}

QString ReadOptionsFile(const QString& path, OptionParams& options) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return QStringLiteral("the options file %1 cannot be read: %2").arg(path, file.errorString());
  file.close();
  const platform::SettingsStore key(path, QStringLiteral("Option"));
  if (QString problem = SectionProblem(key); !problem.isEmpty()) return problem;
  if (!key.GroupExists()) return QStringLiteral("the options file %1 has no [Option] section").arg(path);
  ResetOptions(options);
  return ReadFields(key, options, nullptr, Missing::kKeep);
}

QString UnreadablePasswordProblem() {
  if (State().unreadable.isEmpty()) return {};
  const QString keyFile = KeyFilePath(OpenOptionKey());
  return QStringLiteral(
             "the stored document passwords cannot be read: their key file %1 is missing or not "
             "private to you; set the passwords again in the options")
      .arg(keyFile);
}

QString SecurityProblem(const OptionParams& options) {
  if (!options.useSecurity) return {};
  if (QString problem = UnreadablePasswordProblem(); !problem.isEmpty()) return problem;
  if (options.ownerPassword.isEmpty())
    return QStringLiteral("The owner password can not be empty, pleaset set it in the option dialog.");
  return {};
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
  if (!documents.isEmpty()) options.outputFolder = AddTrailingBackslash(documents);
}
