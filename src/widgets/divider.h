#pragma once
// The one thin line between rows and sections: 1 px in the theme's divider
// colour, optionally starting `indent` px in (to line up with row texts).
#include <QWidget>

namespace velmora {

class Divider : public QWidget {
    Q_OBJECT
public:
    explicit Divider(int indent = 0, QWidget* parent = nullptr);
    int indent() const { return m_indent; }
    QSize sizeHint() const override { return {m_indent + 1, 1}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_indent;
};

} // namespace velmora
