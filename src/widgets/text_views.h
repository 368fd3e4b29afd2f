#pragma once
// The text and icon pieces of a page: a label that elides, a Material glyph
// and the theme's text styles on a label.
#include <QLabel>
#include <QWidget>
#include <functional>

#include "theme/theme_painting.h"

namespace velmora {

// A label that stays on one line and ends in an ellipsis when too long.
class ElidingLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidingLabel(const QString& text = {}, QWidget* parent = nullptr);
    void setFullText(const QString& text);
    QString fullText() const { return m_full; }
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void elide();
    QString m_full;
};

// A Material glyph as a widget.
class MaterialIconView : public QWidget {
    Q_OBJECT
public:
    MaterialIconView(MaterialIcon icon, qreal size, const QColor& color, QWidget* parent = nullptr);
    void setIcon(MaterialIcon icon)
    {
        m_icon = icon;
        update();
    }
    void setColor(const QColor& color)
    {
        m_color = color;
        update();
    }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MaterialIcon m_icon;
    qreal m_size;
    QColor m_color;
};

// Applies a text style to a label (font and colour).
void applyTextStyle(QLabel* label, const AppTextStyle& style);

// A label of plain text that wraps its lines, named `name` when one is
// given; the second form puts it in `style` at once.
QLabel* plainTextLabel(const QString& text, const QString& name = {});
QLabel* plainTextLabel(const QString& text, const AppTextStyle& style, const QString& name = {});

// Puts `label` in the text style `style` gives from the theme in force, now
// and after every change of theme.
void followTextStyle(QLabel* label, std::function<AppTextStyle()> style);

} // namespace velmora
