#pragma once
// Pages side by side with one shown: animated page changes and swipes (a
// fifth of the width turns the page), and the dot that marks the page in
// a row of page dots. The pager is as tall as the page it shows, so a
// page is never cut nor followed by a blank band.
#include <QList>
#include <QWidget>
#include <optional>
#include <utility>

class QVariantAnimation;

namespace velmora {

// A page counts as reached when an animation or a swipe settles on it.
class SwipePager : public QWidget {
    Q_OBJECT
public:
    explicit SwipePager(const QList<QWidget*>& pages, QWidget* parent = nullptr);

    int count() const { return int(m_pages.size()); }
    // The page the pager rests on (or last rested on while it moves).
    int page() const { return m_page; }
    bool isAnimating() const;
    void animateToPage(int index);
    QWidget* pageWidget(int index) const { return m_pages.value(index); }

    static constexpr int kAnimationMs = 240;

    // The height of the page on show at `width`; while the pager moves or
    // is dragged, of the tallest page it moves over. No width of its own.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void pageReached(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setOffset(qreal offset);
    void settle(int index);
    // The pages whose height the pager takes, lowest and highest index.
    std::pair<int, int> pagesInSight() const;
    // Asks the layout again when those pages change.
    void followPagesInSight();

    QList<QWidget*> m_pages;
    QVariantAnimation* m_animation;
    qreal m_offset = 0; // in pages
    int m_page = 0;
    int m_target = 0;
    std::optional<QPointF> m_dragStart;
    qreal m_dragOffset = 0;
    std::pair<int, int> m_sized{0, 0};
};

// A 12 px dot in `color` at 22 %, or a 32 px solid bar when active; the
// width and the colour animate between the two.
class PageDot : public QWidget {
    Q_OBJECT
public:
    PageDot(bool active, const QColor& color, QWidget* parent = nullptr);
    void setActive(bool active);
    bool isActive() const { return m_active; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_width;
    bool m_active;
    QColor m_color;
    QVariantAnimation* m_animation;
};

} // namespace velmora
