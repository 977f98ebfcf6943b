#pragma once
#include <QDialog>

#include <vector>

class COFColors;
class COFCompress;
class COFFonts;
class COFGeneral;
class COFSecurity;
class COGGeneral;
class COptionPage;
class QGroupBox;
class QScrollArea;
class QTreeWidget;
class QTreeWidgetItem;
struct OptionParams;

// The modal "PDF Options" dialog: a tree on the left chooses one of six option pages
// shown in the framed area on the right. The pages are created once and shown or
// hidden, so what the user typed survives a change of page. The record changes only
// on OK; "Set Default" puts the defaults on the pages, and Cancel drops everything.
class COptionDlg : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(COptionDlg)

 public:
  explicit COptionDlg(OptionParams& options, QWidget* parent = nullptr);
  ~COptionDlg() override;

  // save false: the record onto the pages, then the enable rules. save true: the pages
  // into the record; false, with the record untouched, when a page refuses a value.
  bool TransferOptions(bool save);

 private:
  void BuildTree();
  void CreatePages();
  void PlacePages();
  void LoadPages(const OptionParams& options);
  void SelectPage(const COptionPage* page);
  void OnSelectionChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
  void OnOK();
  void OnSetDefault();
  COptionPage* PageOf(const QTreeWidgetItem* item) const;

  OptionParams& m_options;
  COGGeneral* m_output = nullptr;
  COFSecurity* m_security = nullptr;
  COFGeneral* m_format = nullptr;
  COFFonts* m_fonts = nullptr;
  COFCompress* m_compress = nullptr;
  COFColors* m_colors = nullptr;
  std::vector<COptionPage*> m_pages;  // in the order they move their data
  QTreeWidget* m_tree = nullptr;
  QGroupBox* m_pageArea = nullptr;
  QScrollArea* m_pageScroll = nullptr;  // inside m_pageArea, holding every page
  bool m_initialized = false;           // tree notifications are ignored until the pages exist
};
