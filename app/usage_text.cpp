#include "app/usage_text.h"

#include <cstdio>

QString UsageText() {
  return QStringLiteral(
      "Usage: gridscribe [Option] <XLS File> [<PDF File>]\r\n"
      "-f <page number> : First page to be converted\r\n"
      "-l <page number> : Last page to be converted\r\n"
      "-r               : Overwrite an existing destination file without prompting to confirm\r\n"
      "-h or -?         : Print usage information\r\n"
      "-i <input XLS file name>   : XLS file will be converted\r\n"
      "-o <output PDF file name>  : PDF file will be generated\r\n"
      "\r\n"
      "For example      : \r\n"
      "\tgridscribe -i /home/me/a.xlsx\r\n"
      "\tgridscribe -i /home/me/a.xlsx -o /home/me/a.pdf\r\n"
      "\tgridscribe -f 5 -l 8 -i /home/me/a.xlsx -o /home/me/a.pdf\r\n"
      "\tgridscribe -f 1 -l 1 -r -i /home/me/a.xlsx -o /home/me/a.pdf\r\n");
}

void WriteToChannel(const QString& text, UsageChannel channel) {
  QString plain = text;
  plain.remove(u'\r');
  std::FILE* stream = channel == UsageChannel::Output ? stdout : stderr;
  std::fputs(plain.toUtf8().constData(), stream);
  std::fflush(stream);
}
