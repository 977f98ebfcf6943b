#pragma once
#include "support/ui/side_banner.h"

#include <QDialog>
#include <QIcon>

class HyperLink;
class QVBoxLayout;

// The modal "About" box: a banner with the program icon, name, version and a
// one-line description, then the product's name, the maker's notice, a link to the
// vendor's home page and a link that opens the help. Construct, exec(), destroy.
class AboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit AboutBox(QWidget* parent = nullptr);

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void CreateControls();
  void FillIn();

  HyperLink* m_homePageLink = nullptr;
  HyperLink* m_helpLink = nullptr;
  SideBanner m_banner;
  QVBoxLayout* m_layout = nullptr;
  QIcon m_icon;
};
