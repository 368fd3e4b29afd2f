#pragma once
// The start-up splash: the bare page frame whose body is a blue gradient
// with the header image centred on it, scaled to cover its box. No text and
// no progress indicator.
#include <QImage>
#include <QSizeF>
#include <QWidget>

namespace velmora {

class AppLocalizations;

inline constexpr double kSplashImageAspect = 2.332928311057108; // 1920 by 823

// The drawn size of the header image on a page of the given size: always the
// full width, growing with the height until it would be more than W / 0.46
// wide. It may overflow the page; the overflow is clipped.
QSizeF splashImageSize(QSizeF page);

// The header image from the application's assets (a null image when absent).
QImage loadSplashHeaderImage();

class SplashBody : public QWidget {
    Q_OBJECT
public:
    SplashBody(QImage header, const QString& name, QWidget* parent = nullptr);
    QRectF imageRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_header;
};

class LoadingView : public QWidget {
    Q_OBJECT
public:
    // `name` is what screen readers call the splash: the application's title.
    LoadingView(QImage header, const AppLocalizations& texts, QWidget* parent);
    SplashBody* body() const { return m_body; }

private:
    SplashBody* m_body;
};

} // namespace velmora
