#pragma once
#include <QBasicTimer>
#include <QColor>
#include <QEvent>
#include <QFont>
#include <QLabel>

// Sent (synchronously) to a link's parent when a link that notifies is clicked,
// whether or not its target opened. Registered once when the program starts.
extern const QEvent::Type WM_XHYPERLINK_CLICKED;

class HyperLinkClickedEvent : public QEvent {
 public:
  explicit HyperLinkClickedEvent(int controlId) : QEvent(WM_XHYPERLINK_CLICKED), m_controlId(controlId) {}
  int ControlId() const { return m_controlId; }  // the numeric id of the clicked link

 private:
  int m_controlId;
};

// A static text turned into a clickable link: coloured, underlined always or while
// hovered, a hand cursor, the target as tooltip. Tab reaches it (a focus frame shows it),
// and Space or Return clicks it. A click opens the target
// (OpenLinkTarget), notifies the parent, or both. The dialog places the label as its
// template says, then calls Attach once and configures it through the setters.
//
// Alignment decides how FitToText keeps the control in place: horizontally centred
// keeps its centre, right-aligned its right edge; vertically centred keeps its middle.
class HyperLink : public QLabel {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(HyperLink)

 public:
  HyperLink(const QString& text, QWidget* parent);
  ~HyperLink() override;

  void Attach();

  void SetURL(const QString& target);
  QString GetURL() const { return m_target; }
  void SetColours(const QColor& normal, const QColor& visited, const QColor& hover);
  void SetUnderline(int mode);  // -1: underlined while hovered; 1: always
  void SetVisited(bool visited);
  bool GetVisited() const { return m_visited; }
  void SetAutoSize(bool fit);
  void EnableURL(bool open);
  void SetNotifyParent(bool notify);
  void EnableTooltip(bool enable);
  void FitToText();

  bool IsHovering() const { return m_hovering; }
  QColor CurrentColour() const;

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  void Click();
  void EndHover();
  void ApplyColour();
  void ApplyTooltip();

  QColor m_linkColour{0, 0, 238};
  QColor m_visitedColour{85, 26, 139};
  QColor m_hoverColour{255, 0, 0};
  bool m_hovering = false;
  bool m_visited = false;
  int m_underline = -1;
  bool m_fitToText = true;
  QString m_target;
  QFont m_underlinedFont;
  QFont m_plainFont;
  QBasicTimer m_hoverTimer;  // ticks every 100 ms while hovered
  bool m_opensTarget = true;
  bool m_notifiesParent = false;
  bool m_showsTooltip = true;
  bool m_newWindow = false;
  bool m_attached = false;
};
