#pragma once

class QDialog;

namespace ui {

// Opens the dialog window-modal (open(), not exec()) and makes sure it ends up with the
// keyboard focus.
void OpenInFront(QDialog& dialog);

}  // namespace ui
