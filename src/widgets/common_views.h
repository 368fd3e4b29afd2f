#pragma once
// The small views every page is composed of. None reads the store; colours
// come from the theme in force unless a fixed value is named.
#include <QAbstractButton>
#include <QLabel>
#include <QLineF>
#include <QWidget>
#include <functional>
#include <optional>

#include "models/date_time.h"
#include "theme/theme_painting.h"
#include "widgets/list_row.h"

class QVBoxLayout;
class QScrollArea;

namespace velmora {

class AppLocalizations;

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
    void setIcon(MaterialIcon icon) { m_icon = icon; update(); }
    void setColor(const QColor& color) { m_color = color; update(); }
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

// The rounded, translucent content surface over the page background.
class AppSurface : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QMargins insets{16, 16, 16, 16};
        std::optional<QMargins> margin; // default: 16 left, right, bottom; safe-area top + 25 at the top
        bool scrollable = false;
        qreal maxWidth = 1400;
        qreal opacity = 0.93;
    };

    AppSurface(QWidget* child, Options options, QWidget* parent = nullptr);
    // The rounded surface itself (inside the outer margins).
    QWidget* surface() const { return m_surface; }
    QScrollArea* scrollArea() const { return m_scroll; }
    const Options& options() const { return m_options; }

    // Top inset of the screen's safe area; none on a desktop window.
    static int safeAreaTopInset() { return 0; }

private:
    Options m_options;
    QWidget* m_surface = nullptr;
    QScrollArea* m_scroll = nullptr;
};

// The standard scrolling page column: each child followed by an 18 px gap.
class PageBody : public QWidget {
    Q_OBJECT
public:
    explicit PageBody(const QList<QWidget*>& children = {}, QWidget* parent = nullptr);
    void addChild(QWidget* child);
    AppSurface* appSurface() const { return m_surface; }
    QVBoxLayout* column() const { return m_column; }

private:
    AppSurface* m_surface;
    QVBoxLayout* m_column;
};

// A titled card grouping a page's content.
class SectionCard : public QWidget {
    Q_OBJECT
public:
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
    QWidget* m_child;
};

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

// The product identity block: logo, name, version, update action, notice.
class AppIdentityPanel : public QWidget {
    Q_OBJECT
public:
    // The notice's year is the clock's (the store's, when there is one).
    explicit AppIdentityPanel(const AppLocalizations& texts, const std::optional<QString>& versionLabel = std::nullopt,
                              QWidget* updateAction = nullptr, WallClock clock = {}, QWidget* parent = nullptr);
    // Shown only when not blank.
    void setVersionLabel(const std::optional<QString>& versionLabel);
    QLabel* versionText() const { return m_version; }
    QLabel* noticeText() const { return m_notice; }
    // Rereads the calendar year for the notice.
    void refreshNotice();

    QString noticeFor(int year) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    const AppLocalizations& m_texts;
    WallClock m_clock;
    QLabel* m_version;
    QWidget* m_versionGap;
    QLabel* m_notice;
};

// A large button of the score pad.
class AppButton;
AppButton* makeOutcomeChip(const QString& label, std::function<void()> onPressed, QWidget* parent = nullptr);

// A tappable settings row: its icon, title and subtitle.
class SettingTile : public ListRow {
    Q_OBJECT
public:
    SettingTile(const QString& title, MaterialIcon icon, const std::optional<QString>& subtitle,
                std::function<void()> onTap, QWidget* parent = nullptr);
};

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
