#include "ui/window_modal.h"

#include <QDialog>
#include <QTimer>

namespace ui {

namespace {

// Long enough for the window manager to have placed a window shown just before.
constexpr int kSettleMs = 250;

}  // namespace

void OpenInFront(QDialog& dialog) {
  dialog.open();
  // A dialog that opens while the window manager still places a window shown a moment
  // before (a run's question as its progress window appears) can lose the focus to that
  // window, which the dialog blocks: keys would then reach nothing. Asked once more, the
  // window manager hands the focus to the dialog.
  // The timer goes with the dialog.
  QTimer::singleShot(kSettleMs, &dialog, [&dialog] {
    if (dialog.isVisible() && !dialog.isActiveWindow()) dialog.activateWindow();
  });
}

}  // namespace ui
