/*
 * Declares a fixed-size widget that keeps its own angle and timer, so its owner only shows or
 * hides it.
 */
#pragma once
// A small turning arc that shows work in progress.
#include <QWidget>

class QTimer;

namespace velmora {

class BusySpinner : public QWidget {
    Q_OBJECT
public:
    explicit BusySpinner(int diameter = 36, qreal stroke = 4, QWidget* parent = nullptr);
    void setColor(const QColor& color);
    QSize sizeHint() const override { return {m_diameter, m_diameter}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int m_diameter;
    qreal m_stroke;
    int m_angle = 0;
    // Unset means the theme's primary colour, looked up at each paint.
    std::optional<QColor> m_color;
    QTimer* m_timer;
};

} // namespace velmora
