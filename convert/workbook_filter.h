#pragma once
#include "office/office_application.h"

// Whether the office read the file as a workbook. The office says which kind of document
// its import filter makes; a spreadsheet counts unless the filter only brings data into
// one: plain text and CSV, HTML and web queries, rich text, DIF, SYLK, dBase and other
// database rows, and the Lotus and Quattro Pro imports. A file of random bytes, for one,
// loads as delimited text, and must not become a PDF of that text.
bool IsWorkbookFilter(const office::OfficeFilter& filter);
