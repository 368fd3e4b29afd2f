#pragma once
// The page's frame: the rounded, translucent surface over the background
// and the scrolling column of a page's content.
#include <QMargins>
#include <QWidget>
#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace velmora {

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

} // namespace velmora
