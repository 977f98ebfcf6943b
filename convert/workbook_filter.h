#pragma once
#include "office/office_application.h"

// Whether the office read the file as an Excel workbook: binary workbooks, templates and
// add-ins of every version, Office Open XML and its binary form. "" when it did; otherwise the
// reason the file is refused. A spreadsheet of another kind under an Excel name (OpenDocument,
// say) is named as what it is; a file that the office only brings data in from (plain text and
// CSV, HTML and web queries, rich text, DIF, SYLK, dBase and other database rows, the Lotus and
// Quattro Pro imports) or that is no spreadsheet at all is "not a workbook": a file of random
// bytes, for one, loads as delimited text, and must not become a PDF of that text.
QString WorkbookKindProblem(const office::OfficeFilter& filter, const QString& fileName);
