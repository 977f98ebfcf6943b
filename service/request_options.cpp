/*
 * Turns a request's fields into conversion settings, one by one in their order. ApplyField chooses
 * the way: pages and timeout are parsed here through WholeNumber, a few keys are refused outright,
 * and the others become KEY=VALUE text for ApplyOptionSetting. The first failure ends the loop,
 * and fields applied before it stay in the settings.
 */
#include "service/request_options.h"

#include "settings/option_fields.h"
#include "settings/option_overrides.h"

#include <QRegularExpression>

#include <limits>
#include <optional>

namespace {

// Page numbers and seconds: digits only, no sign, within bounds.
std::optional<long long> WholeNumber(const QString& text, long long high) {
  // Ten digits at most, so toLongLong cannot overflow and the comparison with high sees the true
  // value.
  static const QRegularExpression digits(QStringLiteral("^[0-9]{1,10}$"));
  if (!digits.match(text).hasMatch()) return std::nullopt;
  const long long value = text.toLongLong();
  if (value > high) return std::nullopt;
  return value;
}

ConversionError Refused(const QString& sentence) {
  return {ErrorKind::kBadArguments, sentence};
}

ConversionError SetPage(int32_t& page, const QString& key, const QString& value) {
  const auto number = WholeNumber(value, std::numeric_limits<int32_t>::max());
  // 3000000000 has ten digits but exceeds 2147483647, so it is refused before the cast could
  // change it. The page is left as it was.
  if (!number) return Refused(QStringLiteral("%1 %2: the page number does not fit").arg(key, value));
  page = int32_t(*number);
  return {};
}

ConversionError SetTimeout(std::chrono::seconds& timeout, const QString& value,
                           std::chrono::seconds maxTimeout) {
  const auto seconds = WholeNumber(value, maxTimeout.count());
  // WholeNumber accepts 0, so the lower bound is tested here: with a maxTimeout of 600, "600" is
  // taken while "0" and "601" are refused.
  if (!seconds || *seconds < 1)
    return Refused(QStringLiteral("timeout takes whole seconds from 1 to %1, not \"%2\"")
                       .arg(maxTimeout.count())
                       .arg(value));
  timeout = std::chrono::seconds(*seconds);
  return {};
}

// A password from a request is the value itself: "@@" makes --set take one '@' literally.
QString Literal(const QString& key, const QString& value) {
  const OptionField* field = FindOptionField(key);
  // "@abc" becomes "@@abc", which is read back as the password "@abc" and not as the name of a
  // file. Other kinds of option pass unchanged.
  if (field && field->kind == OptionKind::Protected && value.startsWith(u'@')) return u'@' + value;
  return value;
}

ConversionError ApplyField(const QString& key, const QString& value, std::chrono::seconds maxTimeout,
                           ConversionSettings& settings) {
  if (key == QStringLiteral("first")) return SetPage(settings.firstPage, key, value);
  if (key == QStringLiteral("last")) return SetPage(settings.lastPage, key, value);
  if (key == QStringLiteral("timeout")) return SetTimeout(settings.workbookTimeout, value, maxTimeout);
  // Confinement and where files go are the operator's choice, never a request's.
  if (key == QStringLiteral("bSandbox") || key == QStringLiteral("nMemoryLimit") ||
      key == QStringLiteral("strFolder"))
    return Refused(QStringLiteral("%1 is set by the service, not by a request").arg(key));
  return Failure(ErrorKind::kBadArguments,
                 ApplyOptionSetting(key + u'=' + Literal(key, value), settings.options));
}

}  // namespace

ConversionError ApplyRequestFields(const RequestFields& fields, std::chrono::seconds maxTimeout,
                                   ConversionSettings& settings) {
  for (const auto& [key, value] : fields) {
    if (ConversionError error = ApplyField(key, value, maxTimeout, settings); error.Failed()) return error;
  }
  return {};
}
