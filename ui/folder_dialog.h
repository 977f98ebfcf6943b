#pragma once
#include <QString>

class QDialog;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QTreeView;
class QWidget;

// Lets the user choose a folder of the file system in a modal folder browser. The
// browser shows the fixed title "Current Selected:" and under it a status line with
// the highlighted folder, shortened to 35 characters. Only real folders can be chosen:
// OK stays disabled while nothing, or anything but a folder, is highlighted. It starts at
// the initial folder, else at the user's home; the usual places are a click away, and a
// folder typed into its field is highlighted as soon as it exists.
// Users construct it on the stack, run DoModal once and read GetFolderPath after OK.
class FolderDialog {
 public:
  static constexpr int kOk = 1;
  static constexpr int kCancel = 2;

  explicit FolderDialog(QWidget* owner = nullptr);
  virtual ~FolderDialog();
  FolderDialog(const FolderDialog&) = delete;
  FolderDialog& operator=(const FolderDialog&) = delete;

  // Runs the browser: kOk when a folder was chosen, kCancel otherwise.
  virtual int DoModal();

  // The chosen folder, without a trailing '/' except for the root; meaningful after kOk.
  QString GetFolderPath() const { return m_strSelectedFolder; }

  // At most 35 characters of the text, followed by "..." when it was longer.
  static QString ShortenForStatus(const QString& text);

  // Highlighted when the browser opens; empty leaves the browser's own starting point.
  QString m_strInitialFolder;

 protected:
  // The browser is up: highlights the initial folder and shows it in the status line.
  virtual void OnInitialized();
  // A new item is highlighted: it becomes the selected folder (empty for anything
  // that is not a folder) and the status line shows it.
  virtual void OnSelChanged(const QModelIndex& item);

  QString m_strSelectedFolder;

 private:
  void Build();
  void SetStatusText(const QString& text);
  // Opens the tree down to the folder and highlights it (nothing for a non-folder).
  void Highlight(const QString& folder);
  void OnPathTyped(const QString& text);
  QModelIndex Highlighted() const;
  QString FolderOf(const QModelIndex& item) const;

  QWidget* m_owner = nullptr;
  QDialog* m_browser = nullptr;  // exists while DoModal runs
  QFileSystemModel* m_model = nullptr;
  QTreeView* m_tree = nullptr;
  QLabel* m_status = nullptr;
  QLineEdit* m_typed = nullptr;
  QPushButton* m_ok = nullptr;
};
