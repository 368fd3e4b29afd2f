#pragma once
// A frameless, see-through scroll area in the three shapes the pages use:
// a page column that scrolls up and down, a column as tall as its content
// (its holder caps it), and a strip that scrolls sideways only and is as
// high as its content.
#include <QScrollArea>

namespace velmora {

class PlainScrollArea : public QScrollArea {
    Q_OBJECT
public:
    enum class Kind { page, contentHigh, sideways };

    // Takes `content` (when given) as the scrolled widget.
    explicit PlainScrollArea(Kind kind, QWidget* content = nullptr, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    // Makes the scrolled widget `content`, keeping it see-through.
    void setContent(QWidget* content);
    // A sideways strip takes the content's height, and the bar's when the
    // content is wider than the strip. Nothing for the other kinds.
    void fitHeight();
    QSize sizeHint() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Kind m_kind;
};

} // namespace velmora
