/*
 * Applies one KEY=VALUE setting to an options record, and prints a whole record as such lines,
 * both by way of the option field table. A setting is split, its key looked up, a password's '@'
 * form resolved, and the text handed to SetFieldFromText. Any step that fails returns its message
 * before the record is changed.
 */
#include "settings/option_overrides.h"

#include "settings/option_fields.h"

#include <QFile>

namespace {

// The first line of the file, without its line end.
QString ReadSecretFile(const QString& path, QString& problem) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    problem = QStringLiteral("cannot read the password file %1: %2").arg(path, file.errorString());
    return {};
  }
  // A line ending in "\r\n" loses both characters; blanks stay, as they may belong to the
  // password.
  QByteArray line = file.readLine();
  while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
  return QString::fromUtf8(line);
}

// A password's value: from a file after '@', literal after "@@".
QString PasswordValue(const QString& value, QString& problem) {
  // This test must come before the single '@': "@@x" means the password "@x", not a file of that
  // name.
  if (value.startsWith(QStringLiteral("@@"))) return value.mid(1);
  if (value.startsWith(u'@')) return ReadSecretFile(value.mid(1), problem);
  return value;
}

}  // namespace

QString ApplyOptionSetting(const QString& setting, OptionParams& options) {
  // The first '=' splits, so "strFolder=a=b" gives the value "a=b". Position 0 would mean an empty
  // key.
  const qsizetype equals = setting.indexOf(u'=');
  if (equals <= 0) return QStringLiteral("--set %1: expected KEY=VALUE").arg(setting);
  const QString key = setting.left(equals);
  const OptionField* field = FindOptionField(key);
  if (!field)
    return QStringLiteral("--set: unknown option %1 (gridscribe --show-options lists them)").arg(key);
  QString value = setting.mid(equals + 1);
  if (field->kind == OptionKind::Protected) {
    QString problem;
    value = PasswordValue(value, problem);
    if (!problem.isEmpty()) return QStringLiteral("--set %1: %2").arg(key, problem);
  }
  const QString expected = SetFieldFromText(*field, value, options);
  if (expected.isEmpty()) return {};
  const QString shown =
      field->kind == OptionKind::Protected ? QString() : QStringLiteral(" \"%1\"").arg(value);
  return QStringLiteral("--set %1: the value%2 cannot be read; expected %3").arg(key, shown, expected);
}

QString OptionsListing(const OptionParams& options) {
  QString listing;
  for (const OptionField& field : OptionFields()) {
    QString value = FieldText(field, options);
    // An empty password stays empty, which shows that none is set.
    if (field.kind == OptionKind::Protected && !value.isEmpty()) value = QStringLiteral("********");
    listing += QLatin1StringView(field.name) + u'=' + value + u'\n';
  }
  return listing;
}
