#pragma once
// The link indicator's server icons: one with a badge, one struck through.
#include <QLineF>
#include <QWidget>

#include "theme/theme_painting.h"

namespace velmora {

// The link indicator's two server icons.
class BadgedServer : public QWidget {
    Q_OBJECT
public:
    BadgedServer(const QColor& color, MaterialIcon badgeIcon, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {28, 28}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    MaterialIcon m_badge;
};

class StruckServer : public QWidget {
    Q_OBJECT
public:
    explicit StruckServer(const QColor& color, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {24, 24}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};

// The slash over the struck server: round-ended, w/12 wide (at least 2),
// from near the top-left to near the bottom-right; both insets are 8 % of
// the width.
struct SlashGeometry {
    QLineF line;
    qreal width;
};
SlashGeometry slashGeometry(const QSizeF& size);
void paintSlash(QPainter& painter, const QSizeF& size, const QColor& color);

} // namespace velmora
