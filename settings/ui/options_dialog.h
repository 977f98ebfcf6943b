#pragma once
#include <QDialog>

#include <vector>

class ColorsPage;
class CompressionPage;
class FontsPage;
class PdfFormatPage;
class SecurityPage;
class OutputPage;
class OptionPage;
class QGroupBox;
class QScrollArea;
class QTreeWidget;
class QTreeWidgetItem;
struct OptionParams;

// The modal "PDF Options" dialog: a tree on the left chooses one of six option pages
// shown in the framed area on the right. The pages are created once and shown or
// hidden, so what the user typed survives a change of page. The record changes only
// on OK; "Set Default" puts the defaults on the pages, and Cancel drops everything.
class OptionsDialog : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(OptionsDialog)

 public:
  explicit OptionsDialog(OptionParams& options, QWidget* parent = nullptr);
  ~OptionsDialog() override;

  // save false: the record onto the pages, then the enable rules. save true: the pages
  // into the record; false, with the record untouched, when a page refuses a value.
  bool TransferOptions(bool save);

 private:
  void BuildTree();
  void CreatePages();
  void PlacePages();
  void LoadPages(const OptionParams& options);
  void SelectPage(const OptionPage* page);
  void OnSelectionChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
  void OnOK();
  void OnSetDefault();
  OptionPage* PageOf(const QTreeWidgetItem* item) const;

  OptionParams& m_options;
  OutputPage* m_output = nullptr;
  SecurityPage* m_security = nullptr;
  PdfFormatPage* m_format = nullptr;
  FontsPage* m_fonts = nullptr;
  CompressionPage* m_compress = nullptr;
  ColorsPage* m_colors = nullptr;
  std::vector<OptionPage*> m_pages;  // in the order they move their data
  QTreeWidget* m_tree = nullptr;
  QGroupBox* m_pageArea = nullptr;
  QScrollArea* m_pageScroll = nullptr;  // inside m_pageArea, holding every page
  bool m_initialized = false;           // tree notifications are ignored until the pages exist
};
