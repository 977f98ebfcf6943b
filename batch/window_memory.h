#pragma once
#include <QString>

class QHeaderView;
class QWidget;

// What the main window remembers between starts, in the user's settings store (key
// "Window"): its size and place, the list's column widths, and the folder the file
// dialog showed last. Missing or unreadable values leave the defaults.
namespace window_memory {

void RestoreWindow(QWidget* window, QHeaderView* columns);
void SaveWindow(const QWidget* window, const QHeaderView* columns);

// The folder the file dialog opens at: the last one used, else the user's home.
QString LastFileFolder();
void RememberFileFolder(const QString& folder);

}  // namespace window_memory
