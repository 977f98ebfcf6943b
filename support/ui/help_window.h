#pragma once
#include <QDialog>
#include <QUrl>

class QTextBrowser;
class QToolButton;

// The program's own help window: the help pages in a text browser, with links between
// them, Back, Forward and Home. It needs no web browser; links to web addresses still go
// to the desktop's browser (with a message when none opens). One window serves the whole
// program: asking for help again brings it to the front.
class HelpWindow : public QDialog {
  Q_OBJECT

 public:
  // Shows the help at its overview page, making the window when there is none yet; the
  // window is not modal and lives until the user closes it.
  static HelpWindow* Show(QWidget* owner);

  explicit HelpWindow(const QUrl& home, QWidget* parent = nullptr);

  QTextBrowser* Browser() const { return m_browser; }

 private:
  void OnLink(const QUrl& link);

  QUrl m_home;
  QTextBrowser* m_browser = nullptr;
};
