// Workbooks of one run whose PDFs would share a name: the first in sorted order keeps it,
// the others get their full file name plus ".pdf", and no two PDFs are ever the same.
#include "convert/pdf_name_clashes.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

QString PdfOf(const QString& workbook) {
  return workbook.left(workbook.lastIndexOf(u'.')) + QStringLiteral(".pdf");
}

TEST(PdfNameClashes, FirstInSortedOrderKeepsTheName) {
  struct Case {
    const char* name;
    QStringList workbooks;
    QStringList pdfs;  // "" where no name is free; empty: each workbook's own PDF
    QStringList expected;
  };
  const Case cases[] = {
      {"no clash",
       {QStringLiteral("/in/a.xlsx"), QStringLiteral("/in/b.xls")},
       {},
       {QStringLiteral("/in/a.pdf"), QStringLiteral("/in/b.pdf")}},
      {"three extensions, listed in any order",
       {QStringLiteral("/in/book.xlsx"), QStringLiteral("/in/book.xlsb"), QStringLiteral("/in/book.xls")},
       {},
       {QStringLiteral("/in/book.xlsx.pdf"), QStringLiteral("/in/book.xlsb.pdf"),
        QStringLiteral("/in/book.pdf")}},
      {"same name in two folders is no clash",
       {QStringLiteral("/in/a/same.xlsx"), QStringLiteral("/in/c/same.xls")},
       {},
       {QStringLiteral("/in/a/same.pdf"), QStringLiteral("/in/c/same.pdf")}},
      {"two folders into one output folder",
       {QStringLiteral("/in/c/same.xls"), QStringLiteral("/in/a/same.xlsx")},
       {QStringLiteral("/out/same.pdf"), QStringLiteral("/out/same.pdf")},
       {QStringLiteral("/out/same.xls.pdf"), QStringLiteral("/out/same.pdf")}},
      {"a full name already taken by another workbook's own PDF",
       {QStringLiteral("/in/book.xls"), QStringLiteral("/in/book.xlsx"),
        QStringLiteral("/in/book.xlsx.xlsx")},
       {},
       {QStringLiteral("/in/book.pdf"), QString(), QStringLiteral("/in/book.xlsx.pdf")}},
      {"paths spelled differently are the same PDF",
       {QStringLiteral("/in/x.xls"), QStringLiteral("/in/x.xlsx")},
       {QStringLiteral("/out/./x.pdf"), QStringLiteral("/out//x.pdf")},
       {QStringLiteral("/out/./x.pdf"), QStringLiteral("/out//x.xlsx.pdf")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList wanted = c.pdfs;
    if (wanted.isEmpty())
      for (const QString& workbook : c.workbooks) wanted << PdfOf(workbook);
    const std::vector<PdfName> names = UniquePdfNames(c.workbooks, wanted);
    ASSERT_EQ(names.size(), size_t(c.workbooks.size()));
    QSet<QString> seen;
    for (qsizetype i = 0; i < c.workbooks.size(); ++i) {
      const PdfName& name = names[size_t(i)];
      EXPECT_EQ(name.path.toStdString(), c.expected[i].toStdString()) << c.workbooks[i].toStdString();
      // Every workbook that did not keep its own name is told why, naming the keeper.
      const QString note = PdfNameNote(c.workbooks[i], wanted[i], name);
      EXPECT_EQ(note.isEmpty(), name.path == wanted[i]) << note.toStdString();
      if (!name.path.isEmpty()) {
        EXPECT_FALSE(seen.contains(name.path));
      }
      seen.insert(name.path);
    }
  }
}

}  // namespace
