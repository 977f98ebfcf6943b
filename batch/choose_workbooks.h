#pragma once
#include <QStringList>

class QWidget;

// The file dialog of "+ Files": existing workbooks, several at once. True with the chosen
// paths, in the dialog's order, on OK.
bool ChooseWorkbooks(QWidget* parent, QStringList& paths);
