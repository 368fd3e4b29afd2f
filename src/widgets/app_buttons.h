#pragma once
// Buttons, chips and switches that paint themselves from the theme in force
// (style sheets cannot draw elevation shadows or stadium shapes). Every
// button with a label is an AppButton of one kind; screens never restyle one.
#include <QAbstractButton>
#include <QPushButton>
#include <functional>
#include <optional>

#include "theme/app_theme.h"
#include "theme/theme_painting.h"

class QPainter;

namespace velmora {

ButtonStates buttonStatesOf(const QAbstractButton* button);

class BusySpinner;

class AppButton : public QPushButton {
    Q_OBJECT
public:
    // tonal: the secondary container colour, flat; text: no fill until
    // hovered or pressed, in the primary colour.
    enum class Kind { elevated, filled, tonal, outlined, text };

    explicit AppButton(const QString& text, Kind kind = Kind::elevated, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    void setLeadingIcon(std::optional<MaterialIcon> icon);
    // Overrides of the theme's style for one use (the score pad's chips).
    void setCornerRadius(qreal radius)
    {
        m_radius = radius;
        update();
    }
    void setBorderless(bool borderless)
    {
        m_borderless = borderless;
        update();
    }
    void setContentSize(QSize size)
    {
        m_contentSize = size;
        updateGeometry();
    }
    void setLabelFont(qreal pixelSize, int weight);
    // The label's font as painted.
    QFont labelFont() const;
    // While busy a small spinner takes the leading icon's place.
    void setBusy(bool busy);
    bool isBusy() const;

    // The style in force for the current state.
    ResolvedButtonStyle resolvedStyle() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Room around the button's body where its shadow shows.
    static constexpr QMargins kShadowRoom{4, 2, 4, 8};

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Kind m_kind;
    std::optional<MaterialIcon> m_icon;
    std::optional<qreal> m_radius;
    bool m_borderless = false;
    std::optional<QSize> m_contentSize;
    std::optional<std::pair<qreal, int>> m_labelFont;
    BusySpinner* m_spinner = nullptr;
};

class AppIconButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit AppIconButton(MaterialIcon icon, const QString& tooltip, QWidget* parent = nullptr);
    void setIcon(MaterialIcon icon, bool outlined = false);
    MaterialIcon materialIcon() const { return m_icon; }
    ResolvedButtonStyle resolvedStyle() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    MaterialIcon m_icon;
    bool m_outlined = false;
};

// A selectable chip with a stadium shape.
// A chip's stadium and label in `area`, as AppChip paints itself; painted
// lists draw their status chips with it.
void paintChip(QPainter& p, const QRect& area, const QString& label, bool checked = false, bool enabled = true);

class AppChip : public QAbstractButton {
    Q_OBJECT
public:
    explicit AppChip(const QString& label, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class AppSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit AppSwitch(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {52, 32}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A large button of the score pad.
AppButton* makeOutcomeChip(const QString& label, std::function<void()> onPressed, QWidget* parent = nullptr);

} // namespace velmora
