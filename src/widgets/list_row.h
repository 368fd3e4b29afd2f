#pragma once
// A list row: a title over a subtitle between an optional leading widget
// and the trailing widgets. Three kinds share the shape:
// - list: a tappable row of an admin list, with a chevron;
// - setting: a tappable settings entry, its icon tile leading, with a chevron;
// - action: a line whose trailing button is what acts; the row itself takes
//   no press, focus or hover.
// Tapping a tappable row outside its trailing widgets clicks it.
#include <QAbstractButton>

class QBoxLayout;
class QLabel;

namespace velmora {

class MaterialIconView;

class ListRow : public QAbstractButton {
    Q_OBJECT
public:
    enum class Kind { list, setting, action };

    explicit ListRow(QWidget* parent = nullptr) : ListRow(Kind::list, parent) {}
    explicit ListRow(Kind kind, QWidget* parent = nullptr);

    void setTexts(const QString& title, const QString& subtitle);
    // A setting row without a subtitle shows its title alone.
    void setSubtitleShown(bool shown);
    void setLeading(QWidget* widget);
    void addTrailing(QWidget* widget);
    Kind kind() const { return m_kind; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* subtitleLabel() const { return m_subtitle; }
    QSize sizeHint() const override;

protected:
    bool hitButton(const QPoint& pos) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    Kind m_kind;
    QLabel* m_title;
    QLabel* m_subtitle;
    QBoxLayout* m_row;
    QWidget* m_trailing = nullptr;
    MaterialIconView* m_chevron = nullptr;
};

} // namespace velmora
