#pragma once
#include <QIcon>

// The program's icon (a spreadsheet grid turning into a PDF page), from the
// program's resources.
QIcon ProgramIcon();
