#pragma once
// Small building blocks of hand-laid pages: a rounded panel, a tile with
// a centred icon, a row that stacks below a width, an error notice, and a
// widget that tells when its width changes.
#include <QBoxLayout>
#include <QLabel>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

#include "theme/theme_painting.h"

namespace velmora {

// A rounded box filled with one colour, with a 1 px border when the border
// colour is not transparent.
class RoundedPanel : public QWidget {
    Q_OBJECT
public:
    RoundedPanel(const QColor& fill, const QColor& border, qreal radius, QWidget* parent = nullptr);
    void setColors(const QColor& fill, const QColor& border);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill;
    QColor m_border;
    qreal m_radius;
};

// A square tile of `side` px with a centred icon.
class IconTile : public QWidget {
    Q_OBJECT
public:
    IconTile(MaterialIcon icon, int side, qreal iconSize, const QColor& fill, const QColor& iconColor, qreal radius,
             QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MaterialIcon m_icon;
    qreal m_iconSize;
    QColor m_fill, m_iconColor;
    qreal m_radius;
};

// Children side by side from a width on (in the given proportions), one
// above the other below it. Without a threshold the owner decides.
class ResponsiveRow : public QWidget {
    Q_OBJECT
public:
    ResponsiveRow(const QList<QWidget*>& children, QList<int> stretches, std::optional<int> threshold, int gap,
                  QWidget* parent = nullptr);
    void setSideBySide(bool sideBySide);
    bool isSideBySide() const { return m_sideBySide; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QBoxLayout* m_layout;
    QList<int> m_stretches;
    std::optional<int> m_threshold;
    QList<QWidget*> m_children;
    bool m_sideBySide = false;
};

// A message in the error container colours with an icon at its left. It is
// a live region: assistive technology reads it out when it appears.
class ErrorNotice : public QLabel {
    Q_OBJECT
public:
    // card: a rounded box within a page; strip: square edges, the full width
    // of the window, a little lower.
    enum class Form { card, strip };

    ErrorNotice(const QString& message, MaterialIcon icon, QWidget* parent = nullptr);
    ErrorNotice(const QString& message, MaterialIcon icon, Form form, QWidget* parent = nullptr);

    Form form() const { return m_form; }
    // The text, also as read out.
    void setMessage(const QString& message);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    MaterialIcon m_icon;
    Form m_form;
};

// Calls `onResize` whenever its size changes.
class WidthWatcher : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    std::function<void()> onResize;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace velmora
