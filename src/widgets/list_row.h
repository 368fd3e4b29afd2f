#pragma once
// A list row: a title over a subtitle, trailing widgets and a chevron.
// Tapping it outside the trailing widgets clicks it.
#include <QAbstractButton>

class QLabel;

namespace velmora {

class ListRow : public QAbstractButton {
    Q_OBJECT
public:
    explicit ListRow(QWidget* parent = nullptr);
    void setTexts(const QString& title, const QString& subtitle);
    void addTrailing(QWidget* widget);
    QLabel* titleLabel() const { return m_title; }
    QLabel* subtitleLabel() const { return m_subtitle; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_title;
    QLabel* m_subtitle;
    QWidget* m_trailing;
};

} // namespace velmora
