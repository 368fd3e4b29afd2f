#pragma once
// The decorative page background with its lane curves, the maker strip at
// the foot of every page, and the bare page frame built from them.
#include <QImage>
#include <QPointF>
#include <QWidget>

namespace velmora {

class AppLocalizations;

// One lane of the background: a quadratic curve from the top edge to the
// bottom edge that bows slightly to the left.
struct LaneCurve {
    QPointF start, control, end;
};
// The five lanes for an area of this size: at 10 %, 28 %, 46 %, 64 % and
// 82 % of the width; the bend (24 px) and the foot shift (12 px) do not scale.
QList<LaneCurve> laneCurves(const QSizeF& size);

// Paints the background (gradient, two circles, the lanes, a frosted veil).
class AppBackground : public QWidget {
    Q_OBJECT
public:
    explicit AppBackground(QWidget* parent = nullptr);
    // The background of an area of this size, from the theme in force.
    static QImage render(const QSize& size);
    // The same, rendered once per size and palette for every background.
    static QImage shared(const QSize& size);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_cache;
    QString m_cachePalette;
};

class AppPoweredByFooter : public QWidget {
    Q_OBJECT
public:
    explicit AppPoweredByFooter(const AppLocalizations& texts, QWidget* parent = nullptr);
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};

// A page without app bar and navigation: the child over the background,
// above the footer. The splash and the welcome pages use it.
class AppEmptyScaffold : public AppBackground {
    Q_OBJECT
public:
    AppEmptyScaffold(const AppLocalizations& texts, QWidget* child, QWidget* parent = nullptr);
};

} // namespace velmora
