#pragma once
// The grip bar at the top of a bottom sheet: a small rounded bar centred in
// a strip as wide as the sheet.
#include <QColor>
#include <QWidget>
#include <optional>

namespace velmora {

class SheetGrip : public QWidget {
    Q_OBJECT
public:
    struct Style {
        QSizeF bar{32, 4};
        // The strip's height and the bar's distance from its top.
        int height = 12;
        qreal top = 2;
        // None: the theme's on-surface-variant at 40 %.
        std::optional<QColor> color;
    };

    explicit SheetGrip(QWidget* parent = nullptr);
    explicit SheetGrip(Style style, QWidget* parent = nullptr);
    const Style& style() const { return m_style; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Style m_style;
};

} // namespace velmora
