#pragma once
// The club's logo as a rounded tile with a soft shadow: the club icon when
// one is set and loads, otherwise an amber-to-cream diagonal with a city.
#include <QWidget>
#include <optional>

namespace velmora {

class ClubLogoTile : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSize = 100;
    static constexpr qreal kRadius = 18;

    explicit ClubLogoTile(const std::optional<QString>& iconUrl, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace velmora
