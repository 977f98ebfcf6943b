#pragma once
#include <QString>

class QWidget;

// Lets the user pick a folder for "+ Folder". True with the folder when one was chosen;
// false (folder untouched) on Cancel.
bool ChooseFolder(QWidget* parent, QString& folder);
