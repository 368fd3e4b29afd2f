/*
 * Declares widgets that are filled through their constructors and afterwards changed only through
 * the few setters here. The label getters return pointers to widgets the card owns, so they are
 * valid only as long as the card is.
 */
#pragma once
// The cards and rows a page groups its content in: a titled section, a
// summary figure, the empty state, a label and value, a settings row.
#include <QWidget>
#include <functional>
#include <optional>

#include "widgets/list_row.h"
#include "widgets/text_views.h"

class QLabel;

namespace velmora {

// A titled card grouping a page's content.
class SectionCard : public QWidget {
    Q_OBJECT
public:
    // `child` and `action` may be null; when given, they are reparented into the card and deleted
    // with it.
    SectionCard(const QString& title, QWidget* child, const std::optional<QString>& subtitle = std::nullopt,
                QWidget* action = nullptr, QWidget* parent = nullptr);
    void setTitle(const QString& title);
    void setSubtitle(const std::optional<QString>& subtitle);
    QLabel* titleLabel() const { return m_title; }
    QLabel* subtitleLabel() const { return m_subtitle; }
    QWidget* child() const { return m_child; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void restyle();
    QLabel* m_title;
    QLabel* m_subtitle;
    // The widget passed to the constructor, or null; kept only for child(), since the layout
    // places it.
    QWidget* m_child;
};

// Its three texts are set once and shortened to the width available, so a long figure cannot widen
// the card.
class SummaryCard : public QWidget {
    Q_OBJECT
public:
    SummaryCard(const QString& label, const QString& value, MaterialIcon icon, const QString& caption,
                QWidget* parent = nullptr);
    ElidingLabel* labelText() const { return m_label; }
    ElidingLabel* valueText() const { return m_value; }
    ElidingLabel* captionText() const { return m_caption; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ElidingLabel* m_label;
    ElidingLabel* m_value;
    ElidingLabel* m_caption;
};

// The optional action sits below the message, aligned left.
class EmptyState : public QWidget {
    Q_OBJECT
public:
    explicit EmptyState(const QString& message, QWidget* action = nullptr, QWidget* parent = nullptr);
    void setMessage(const QString& message);
    QLabel* messageLabel() const { return m_message; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_message;
};

// Paints no background of its own, so it can sit inside a card.
class LabelValueRow : public QWidget {
    Q_OBJECT
public:
    LabelValueRow(const QString& label, const QString& value, QWidget* parent = nullptr);
    void setValue(const QString& value);
    QLabel* labelText() const { return m_label; }
    QLabel* valueText() const { return m_value; }

private:
    QLabel* m_label;
    QLabel* m_value;
};

// A tappable settings row: its icon, title and subtitle.
class SettingTile : public ListRow {
    Q_OBJECT
public:
    // Without a subtitle the row hides that line; `onTap` may be empty.
    SettingTile(const QString& title, MaterialIcon icon, const std::optional<QString>& subtitle,
                std::function<void()> onTap, QWidget* parent = nullptr);
};

} // namespace velmora
