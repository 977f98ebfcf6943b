#pragma once
#include "settings/ui/option_page.h"

// The colours page: the process colour model and what the engine keeps of colour handling.
class ColorsPage : public OptionPage {
  Q_OBJECT

 public:
  explicit ColorsPage(QWidget* parent);

  QString Caption() const override { return QStringLiteral("Colors Options"); }
};
