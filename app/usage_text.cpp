/*
 * Holds the command-line help as one fixed text and writes a given text to standard output or
 * standard error.
 */
#include "app/usage_text.h"

#include <cstdio>

QString UsageText() {
  return QStringLiteral(
      "Usage: gridscribe [Option] <XLS File> [<PDF File>]\n"
      "-f <page number> : First page to be converted\n"
      "-l <page number> : Last page to be converted\n"
      "-r               : Overwrite an existing destination file without prompting to confirm\n"
      "-h or -?         : Print usage information\n"
      "-i <input XLS file name>   : XLS file will be converted\n"
      "-o <output PDF file name>  : PDF file will be generated\n"
      "\n"
      "For example      : \n"
      "\tgridscribe -i /home/me/a.xlsx\n"
      "\tgridscribe -i /home/me/a.xlsx -o /home/me/a.pdf\n"
      "\tgridscribe -f 5 -l 8 -i /home/me/a.xlsx -o /home/me/a.pdf\n"
      "\tgridscribe -f 1 -l 1 -r -i /home/me/a.xlsx -o /home/me/a.pdf\n");
}

void WriteToChannel(const QString& text, UsageChannel channel) {
  std::FILE* stream = channel == UsageChannel::Output ? stdout : stderr;
  // fputs adds no line feed, so the text must bring its own last one. The bytes are UTF-8 whatever
  // the locale, and the temporary array lives until the call returns.
  std::fputs(text.toUtf8().constData(), stream);
  std::fflush(stream);
}
