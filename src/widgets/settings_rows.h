#pragma once
// The pieces the settings screens are built from: titled groups of rows,
// tappable rows, switch rows, the icon tile of a row and the amber notice.
#include <QAbstractButton>
#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>

#include "theme/theme_painting.h"

class QLabel;
class QVBoxLayout;

namespace velmora {

class AppSwitch;
class ElidingLabel;
class MaterialIconView;

// A 38 x 38 rounded tile with the icon in the primary colour.
class SettingsIconTile : public QWidget {
    Q_OBJECT
public:
    explicit SettingsIconTile(MaterialIcon icon, QWidget* parent = nullptr);
    MaterialIcon icon() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MaterialIcon m_icon;
};

// The title in upper case over a rounded card that holds the rows, with a
// divider between every two rows, lined up with the row texts.
class SettingsGroup : public QWidget {
    Q_OBJECT
public:
    SettingsGroup(const QString& title, const QList<QWidget*>& children, QWidget* parent = nullptr);
    QLabel* titleLabel() const { return m_title; }
    QWidget* card() const { return m_card; }
    QList<QWidget*> dividers() const { return m_dividers; }

private:
    QLabel* m_title;
    QWidget* m_card;
    QList<QWidget*> m_dividers;
};

// A row with an icon tile, a title over a subtitle, an optional value or
// trailing view and a chevron. Enabled exactly when it has an action.
class SettingsRow : public QAbstractButton {
    Q_OBJECT
public:
    struct Options {
        MaterialIcon icon = MaterialIcon::settings;
        QString title;
        QString subtitle;
        std::optional<QString> value;
        // Shown instead of the value when both are given.
        QWidget* trailing = nullptr;
        std::optional<QColor> valueColor;
        std::function<void()> onTap;
    };

    explicit SettingsRow(Options options, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_title; }
    QLabel* subtitleLabel() const { return m_subtitle; }
    // Null when the row shows no value.
    QLabel* valueLabel() const { return m_value; }
    // The full value text (the label may show it cut); a row built without
    // a value keeps showing none.
    std::optional<QString> value() const { return m_options.value; }
    void setValue(const QString& value);
    void setSubtitle(const QString& subtitle);
    MaterialIconView* chevron() const { return m_chevron; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void restyle();

    Options m_options;
    QLabel* m_title;
    QLabel* m_subtitle;
    QLabel* m_value = nullptr;
    MaterialIconView* m_chevron;
};

// A title over a subtitle and a switch. The row never flips its own value:
// it calls onChanged with the opposite and the owner sets the new value.
class SettingsSwitchRow : public QAbstractButton {
    Q_OBJECT
public:
    SettingsSwitchRow(const QString& title, const QString& subtitle, bool value,
                      std::function<void(bool)> onChanged = {}, QWidget* parent = nullptr);

    void setValue(bool value);
    bool value() const { return m_value; }
    void setSubtitle(const QString& subtitle);
    QLabel* subtitleLabel() const { return m_subtitle; }
    AppSwitch* switchButton() const { return m_switch; }
    QLabel* titleLabel() const { return m_title; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void changeRequested();

    bool m_value;
    std::function<void(bool)> m_onChanged;
    QLabel* m_title;
    QLabel* m_subtitle;
    AppSwitch* m_switch;
};

// An amber warning box with a message and an optional action at the end.
class SettingsNotice : public QWidget {
    Q_OBJECT
public:
    explicit SettingsNotice(const QString& message, QWidget* action = nullptr, QWidget* parent = nullptr);
    QLabel* messageLabel() const { return m_message; }

    static constexpr quint32 kBackground = 0xFFFFF6E0;
    static constexpr quint32 kBorder = 0xFFF0D58C;
    static constexpr quint32 kIcon = 0xFF8A5A00;
    static constexpr quint32 kText = 0xFF5C3D00;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_message;
};

} // namespace velmora
