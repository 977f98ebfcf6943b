#pragma once
#include "settings/option_fields.h"
#include "settings/option_params.h"
#include "settings/ui/option_page.h"
#include "settings/ui/options_dialog.h"
#include "ui/message_box.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QStringList>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// Helpers for driving the options dialog like a user: controls are found by their ids
// inside the page that holds them, pages by their template numbers.
namespace option_dialog {

inline constexpr char kOutputPage[] = "148";
inline constexpr char kFormatPage[] = "130";
inline constexpr char kCompressPage[] = "131";
inline constexpr char kFontsPage[] = "132";
inline constexpr char kColorsPage[] = "133";
inline constexpr char kSecurityPage[] = "134";

inline QWidget* Page(QWidget& dialog, const char* templateId) {
  return dialog.findChild<OptionPage*>(QString::fromLatin1(templateId));
}

template <typename T>
T* Control(QWidget* parent, int id) {
  T* control = parent ? parent->findChild<T*>(QString::number(id)) : nullptr;
  EXPECT_NE(control, nullptr) << "control " << id;
  return control;
}

template <typename T>
T* Control(QWidget& dialog, const char* templateId, int id) {
  return Control<T>(Page(dialog, templateId), id);
}

// Selects the tree item `child` of the top-level item `parent` (or `parent` itself).
inline void SelectItem(QWidget& dialog, const QString& parent, const QString& child = QString()) {
  auto* tree = Control<QTreeWidget>(&dialog, 1000);
  for (int i = 0; i < tree->topLevelItemCount(); ++i) {
    QTreeWidgetItem* top = tree->topLevelItem(i);
    if (top->text(0) != parent) continue;
    if (child.isEmpty()) return tree->setCurrentItem(top);
    for (int j = 0; j < top->childCount(); ++j) {
      if (top->child(j)->text(0) == child) return tree->setCurrentItem(top->child(j));
    }
  }
  ADD_FAILURE() << "no tree item " << parent.toStdString() << " / " << child.toStdString();
}

// Names of the fields in which two records differ (names only: no password is shown).
inline QStringList DifferingFields(const OptionParams& a, const OptionParams& b) {
  QStringList names;
  for (const OptionField& field : OptionFields()) {
    const bool same = field.number ? a.*field.number == b.*field.number : a.*field.text == b.*field.text;
    if (!same) names << QString::fromLatin1(field.name);
  }
  return names;
}

// Records every message and answers it.
class MessageRecorder {
 public:
  explicit MessageRecorder(platform::MessageAnswer answer = platform::MessageAnswer::Yes) : m_answer(answer) {
    ui::SetMessageScript([this](const platform::MessageRequest& request) {
      requests.push_back(request);
      return m_answer;
    });
  }
  ~MessageRecorder() { ui::SetMessageScript({}); }
  void Answer(platform::MessageAnswer answer) { m_answer = answer; }

  std::vector<platform::MessageRequest> requests;

 private:
  platform::MessageAnswer m_answer;
};

// Calls `act` with the next modal window once it is up (for dialogs run with exec()).
inline void WhenModalOpens(std::function<void(QWidget*)> act) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  auto deadline = std::make_shared<QDeadlineTimer>(10000);
  QObject::connect(timer, &QTimer::timeout, [timer, act, deadline] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal && !deadline->hasExpired()) return;
    timer->stop();
    timer->deleteLater();
    if (modal)
      act(modal);
    else
      ADD_FAILURE() << "no modal window opened";
  });
  timer->start();
}

inline void SaveScreenshot(QWidget& widget, const QString& name) {
  const QString folder = QStringLiteral(TEST_BINARY_DIR "/screenshots");
  QDir().mkpath(folder);
  EXPECT_TRUE(widget.grab().save(folder + u'/' + name + QStringLiteral(".png")));
}

}  // namespace option_dialog
