#pragma once
// The plain bar of a page without the club's frame: a back arrow that pops
// the page and the page's title.
#include <QWidget>

class QLabel;

namespace velmora {

class AppIconButton;

class InfoPageBar : public QWidget {
    Q_OBJECT
public:
    InfoPageBar(const QString& title, const QString& backTooltip, QWidget* parent = nullptr);
    AppIconButton* backButton() const { return m_back; }
    QLabel* titleLabel() const { return m_title; }
    QSize sizeHint() const override { return {400, 56}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppIconButton* m_back;
    QLabel* m_title;
};

} // namespace velmora
