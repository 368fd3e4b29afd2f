#pragma once
// The guide to the Texas nine-pin game, its score marks and the club's
// league-night workflow: eleven fixed cards.
#include "screens/shell/screen_base.h"

namespace velmora {

class SectionCard;

class RulesScreen : public ScreenBase {
    Q_OBJECT
public:
    explicit RulesScreen(const ViewContext& context, QWidget* parent = nullptr);
    const QList<SectionCard*>& cards() const { return m_cards; }

private:
    QList<SectionCard*> m_cards;
};

} // namespace velmora
