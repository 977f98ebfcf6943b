#include "batch/tblist_gui_base_dlg.h"

#include <QDate>

CTBListGuiBaseDlg::CTBListGuiBaseDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Gridscribe Pro"));
}

CTBListGuiBaseDlg::~CTBListGuiBaseDlg() = default;

bool CTBListGuiBaseDlg::OnInitDialog() {
  m_log.SetFileName(DailyLogPath(QDate::currentDate()));
  return true;
}

bool CTBListGuiBaseDlg::ConvertAll(ProgressWorkData*) {
  return true;
}

void CTBListGuiBaseDlg::ShowOptions() {}
