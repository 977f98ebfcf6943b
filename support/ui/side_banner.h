#pragma once
#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>
#include <QWidget>

class QPainter;

// A decorative band along the top of a dialog: a horizontal colour gradient with an
// icon, a bold title and a smaller caption, closed by a thin line towards the dialog.
// Attach grows the dialog by the band's height and moves its controls down, so a
// dialog needs no room reserved for it. The band does not follow later size changes.
// Each part of the drawing is a virtual operation, so that a derived band can
// change one of them.
class SideBanner : public QWidget {
  Q_OBJECT

 public:
  SideBanner();

  bool Attach(QWidget* dialog);
  void SetColours(const QColor& gradientStart, const QColor& gradientEnd, const QColor& edgeLine);
  void SetTitle(const QString& title);
  void SetCaption(const QString& caption);
  // The icon is drawn at its own size, at the left end, centred vertically. Returns
  // whether it could be measured; one that cannot is still drawn with size 0.
  bool SetIcon(const QPixmap& icon);

  // The banner's height: the About box lays its texts out below it.
  int BannerSize() const { return m_nSize; }

 protected:
  void paintEvent(QPaintEvent* event) override;

  virtual void DrawBackground(QPainter& painter, const QRect& rect);
  virtual void DrawContent(QPainter& painter, const QRect& rect);
  virtual void DrawEdgeLine(QPainter& painter, const QRect& rect);
  // Also moves the rectangle's left edge past the icon.
  virtual void DrawBannerIcon(QPainter& painter, QRect& rect);

 private:
  enum class Edge { None, Top };
  enum class IconPlacement { None, LeftCentred };

  int TitleFontHeight() const;

  QWidget* m_pDialog = nullptr;
  int m_nSize = 50;
  Edge m_edge = Edge::None;
  IconPlacement m_iconPlacement = IconPlacement::None;
  QString m_strTitle = QStringLiteral("This is the sample title");
  QString m_strCaption = QStringLiteral("This is the sample caption...");
  QPixmap m_icon;
  int m_nIconWidth = 0;
  int m_nIconHeight = 0;
  int m_nHorzMargin = 5;
  int m_nVertMargin = 3;
  int m_nCaptionIndent = 4;
  int m_nLineGap = 10;
  QFont m_titleFont;
  QFont m_captionFont;
  QColor m_colGradientStart{255, 255, 255};
  QColor m_colGradientEnd{128, 128, 192};
  QColor m_colEdgeLine{0, 0, 0};
  QColor m_colTitle{0, 0, 0};
  QColor m_colCaption{0, 0, 0};
};
