#pragma once
#include "settings/ui/option_page.h"

class QCheckBox;

// The PDF format page: compatibility, page rotation, resolution and overprint; PDF/A, a
// bookmark per sheet and sheets fitted to the page width.
class PdfFormatPage : public OptionPage {
  Q_OBJECT

 public:
  explicit PdfFormatPage(QWidget* parent);

  QString Caption() const override { return QStringLiteral("General Options"); }

  // PDF/A forbids encryption: choosing security clears PDF/A.
  void ClearPdfA();

 signals:
  // The user checked PDF/A.
  void pdfaChosen();

 private:
  QCheckBox* m_pdfa = nullptr;
};
