/*
 * Turns a desktop entry's command line into an argument list that ends with the address or target
 * to open. Both launch functions first reject an unusable address, then split the command by its
 * quotes and only afterwards expand field codes in the separate arguments, so an expansion cannot
 * create new argument boundaries. An empty list is the answer for failure throughout.
 */
#include "support/ui/browser_command.h"

namespace {

bool IsQuotedEscape(QChar c) {
  return c == u'"' || c == u'`' || c == u'$' || c == u'\\';
}

bool IsPlaceholder(QChar code) {
  return code == u'f' || code == u'F' || code == u'u' || code == u'U';
}

struct ExpandedArgument {
  QString text;
  bool placeholder = false;
  bool removed = false;  // the argument was nothing but field codes
};

// Resolves "%%" and drops field codes that carry nothing useful here (%i, %c, %k and
// the deprecated ones); notes whether the argument holds a placeholder.
ExpandedArgument ExpandFieldCodes(const QString& argument) {
  // A '%' at the very end has no code after it and stays literal. "%%" gives "%", "--x=%i" gives
  // "--x=", and "%i" alone gives empty text and counts as removed. An argument that was empty from
  // the start does not count as removed, so a quoted empty argument survives.
  ExpandedArgument expanded;
  for (qsizetype i = 0; i < argument.size(); ++i) {
    if (argument[i] != u'%' || i + 1 == argument.size()) {
      expanded.text += argument[i];
      continue;
    }
    const QChar code = argument[++i];
    if (code == u'%')
      expanded.text += u'%';
    else if (IsPlaceholder(code))
      expanded.placeholder = true;
  }
  expanded.removed = expanded.text.isEmpty() && !argument.isEmpty();
  return expanded;
}

bool UsableAddress(const QString& address) {
  return !address.isEmpty() && !address.startsWith(u'-');
}

}  // namespace

QStringList SplitExecCommand(const QString& command) {
  QStringList arguments;
  QString current;
  // Tracks that an argument has begun even if it has no characters yet, so "" in the command
  // yields an empty argument while repeated blanks yield none.
  bool inArgument = false;
  bool quoted = false;
  for (qsizetype i = 0; i < command.size(); ++i) {
    const QChar c = command[i];
    if (quoted) {
      // Before any other character the backslash is kept as ordinary text.
      if (c == u'\\' && i + 1 < command.size() && IsQuotedEscape(command[i + 1])) {
        current += command[++i];
      } else if (c == u'"') {
        quoted = false;
      } else {
        current += c;
      }
      continue;
    }
    if (c == u' ' || c == u'\t') {
      if (inArgument) arguments << current;
      current.clear();
      inArgument = false;
      continue;
    }
    inArgument = true;
    // A quote does not end the argument, so a"b c"d becomes the single argument ab cd.
    if (c == u'"')
      quoted = true;
    else
      current += c;
  }
  if (inArgument) arguments << current;
  return arguments;
}

QStringList BrowserLaunch(const QString& command, const QString& address) {
  if (!UsableAddress(address)) return {};
  const QStringList arguments = SplitExecCommand(command);
  if (arguments.isEmpty()) return {};
  const ExpandedArgument program = ExpandFieldCodes(arguments.first());
  if (program.placeholder || program.text.isEmpty()) return {};
  return {program.text, address};
}

QStringList LinkTargetLaunch(const QString& command, const QString& target) {
  if (!UsableAddress(target)) return {};
  QStringList launch;
  for (const QString& argument : SplitExecCommand(command)) {
    const ExpandedArgument expanded = ExpandFieldCodes(argument);
    // The whole argument holding the placeholder goes, including text around it: for "browser
    // --new %u --last" and target T the result is browser, --new, T.
    if (expanded.placeholder) break;
    if (!expanded.removed) launch << expanded.text;
  }
  if (launch.isEmpty()) return {};
  launch << target;
  return launch;
}
