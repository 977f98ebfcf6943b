/*
 * Reads the command line of serve by means of one table, kServeSwitches, which ServeHelp prints
 * too, so a row added there is both parsed and documented. ReadServeArguments splits an argument
 * into name and attached value, finds the row and calls its apply function, which checks the value
 * and stores it. A false from apply becomes an error sentence built from the same row. --help and
 * --no-sandbox take no value and are handled before the table is searched. The first error ends
 * the reading.
 */
#include "service/serve_arguments.h"

#include <QRegularExpression>

#include <optional>

namespace {

// A whole number from low to high, or nothing.
std::optional<long long> Number(const QString& text, long long low, long long high) {
  // With nine digits at most, a match fits an int as well as a long long, so the conversion cannot
  // overflow before the range is tested. Signs, spaces and an empty text do not match.
  static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
  if (!digits.match(text).hasMatch()) return std::nullopt;
  const long long value = text.toLongLong();
  if (value < low || value > high) return std::nullopt;
  return value;
}

using Apply = bool (*)(ServiceSettings& settings, const QString& value);

bool SetListen(ServiceSettings& s, const QString& value) {
  // The last colon separates the port, so an IPv6 address keeps its own: "[::1]:8080" gives port
  // 8080 and, once the brackets are cut, host "::1". No colon (-1) and an empty host (0) are both
  // refused.
  const qsizetype colon = value.lastIndexOf(u':');
  if (colon <= 0) return false;
  const auto port = Number(value.mid(colon + 1), 1, 65535);
  // The port is checked before anything is stored, so a refused value leaves host and port as they
  // were.
  if (!port) return false;
  s.host = value.left(colon);
  if (s.host.startsWith(u'[') && s.host.endsWith(u']')) s.host = s.host.mid(1, s.host.size() - 2);
  s.port = int(*port);
  return true;
}

// A count from Low to High into its field.
template <int ServiceSettings::*Field, long long Low, long long High>
bool SetCount(ServiceSettings& s, const QString& value) {
  // The field and its bounds are template arguments, not parameters, so each instance has the
  // plain signature of Apply and fits the table. A refused number leaves the field's earlier value
  // in place.
  const auto number = Number(value, Low, High);
  if (number) s.*Field = int(*number);
  return number.has_value();
}

// Whole seconds from 1 to a day into its field.
template <std::chrono::seconds ServiceSettings::*Field>
bool SetSeconds(ServiceSettings& s, const QString& value) {
  const auto seconds = Number(value, 1, 86400);
  if (seconds) s.*Field = std::chrono::seconds(*seconds);
  return seconds.has_value();
}

// One switch of serve: its name, its value for --help, what it fills, and its help line.
struct ServeSwitch {
  const char* name;
  const char* value;
  Apply apply;
  const char* help;
};

// The lambdas in these rows capture nothing, which is what lets them convert to the Apply function
// pointer.
const ServeSwitch kServeSwitches[] = {
    {"--listen", "<host:port>", SetListen, "Listen there (default 127.0.0.1:8080; loopback unless named)"},
    {"--socket", "<path>",
     [](ServiceSettings& s, const QString& v) {
       s.socketPath = v;
       return !v.isEmpty();
     },
     "Listen on a Unix socket instead"},
    {"--offices", "<N>", SetCount<&ServiceSettings::offices, 1, 64>,
     "Offices kept warm (default: the usable cores)"},
    {"--queue", "<M>", SetCount<&ServiceSettings::queue, 0, 10000>,
     "Requests that may wait for an office (default 16); more get 503"},
    {"--max-body", "<MiB>",
     [](ServiceSettings& s, const QString& v) {
       const auto n = Number(v, 1, 4096);
       // Shifting by 20 bits turns MiB into bytes: 64 becomes 67108864.
       if (n) s.maxBodyBytes = std::size_t(*n) << 20;
       return n.has_value();
     },
     "The largest workbook taken (default 64 MiB); larger get 413"},
    {"--timeout", "<seconds>", SetSeconds<&ServiceSettings::defaultTimeout>,
     "A request's bound when it names none (default 120)"},
    {"--max-timeout", "<seconds>", SetSeconds<&ServiceSettings::maxTimeout>,
     "The longest bound a request may ask for (default 600)"},
    {"--recycle-after", "<K>", SetCount<&ServiceSettings::recycleAfter, 1, 1000000>,
     "Renew an office after K conversions (default 50)"},
    {"--stop-grace", "<seconds>", SetSeconds<&ServiceSettings::stopGrace>,
     "After SIGTERM, how long running conversions may finish (default 30)"},
    {"--memory-limit", "<MiB>",
     [](ServiceSettings& s, const QString& v) {
       // Stored as option text in the same list as the --set values, in the order given. The value
       // is not checked here, so this row never refuses.
       s.settings << QStringLiteral("nMemoryLimit=") + v;
       return true;
     },
     "The memory each office and engine may map"},
    {"--set", "<KEY=VALUE>",
     [](ServiceSettings& s, const QString& v) {
       s.settings << v;
       return true;
     },
     "An option for every request (repeatable)"},
};

const ServeSwitch* FindServeSwitch(const QString& name) {
  for (const ServeSwitch& row : kServeSwitches) {
    if (name == QLatin1StringView(row.name)) return &row;
  }
  return nullptr;
}

// Splits "--name=value" into its name and value.
std::pair<QString, std::optional<QString>> SplitAttached(const QString& argument) {
  // The first '=' splits, so "--set=nLevel=2" gives "--set" and "nLevel=2". Without leading dashes
  // the argument stays whole, even when it contains '='.
  const qsizetype equals = argument.indexOf(u'=');
  if (!argument.startsWith(QStringLiteral("--")) || equals < 0) return {argument, std::nullopt};
  return {argument.left(equals), argument.mid(equals + 1)};
}

}  // namespace

ServeArguments ReadServeArguments(const QStringList& arguments) {
  ServeArguments read;
  qsizetype index = 2;
  while (index < arguments.size() && read.error.isEmpty()) {
    const auto [name, attached] = SplitAttached(arguments[index]);
    if (name == QStringLiteral("--help")) {
      // Returns at once, so arguments after --help are not examined; an error in an earlier one
      // has already ended the loop.
      read.help = true;
      return read;
    }
    if (name == QStringLiteral("--no-sandbox")) {
      read.settings.settings << QStringLiteral("bSandbox=FALSE");
      ++index;
      continue;
    }
    const ServeSwitch* row = FindServeSwitch(name);
    if (!row) {
      read.error = QStringLiteral("serve: unknown argument %1").arg(arguments[index]);
      break;
    }
    // An attached but empty value, as in "--socket=", counts as given and is left for apply to
    // refuse. Only a switch that stands last with no value stops here.
    if (!attached && index + 1 >= arguments.size()) {
      read.error = QStringLiteral("serve: %1 takes %2").arg(name, QLatin1StringView(row->value));
      break;
    }
    // The next element is taken as the value whatever it looks like: in "--queue --socket" the
    // text "--socket" goes to SetCount, which refuses it.
    const QString value = attached ? *attached : arguments[index + 1];
    if (!row->apply(read.settings, value))
      read.error =
          QStringLiteral("serve: %1 takes %2, not \"%3\"").arg(name, QLatin1StringView(row->value), value);
    // An attached value used one element, a separate one two.
    index += attached ? 1 : 2;
  }
  // Compared after the loop because the two switches may come in either order and either may keep
  // its default. Lowering only --max-timeout below the default timeout is therefore an error too.
  if (read.error.isEmpty() && read.settings.defaultTimeout > read.settings.maxTimeout)
    read.error = QStringLiteral("serve: --timeout is longer than --max-timeout");
  return read;
}

QString ServeHelp() {
  QString text = QStringLiteral(
      "Usage: gridscribe serve [--listen HOST:PORT | --socket PATH] [--offices N] [--queue M] [switches]\n"
      "An HTTP service: POST /convert (the workbook as the body), GET /health, GET /metrics.\n"
      "No authentication: put it behind your own proxy (see the manual page).\n\n");
  for (const ServeSwitch& row : kServeSwitches) {
    const QString names = QLatin1StringView(row.name) + u' ' + QLatin1StringView(row.value);
    // The negative width pads on the right, so the colons line up at 24 columns; longer names are
    // not cut and push theirs outward.
    text += QStringLiteral("%1 : %2\n").arg(names, -24).arg(QLatin1StringView(row.help));
  }
  return text + QStringLiteral("%1 : Run the office and the engine unconfined\n")
                    .arg(QStringLiteral("--no-sandbox"), -24);
}
