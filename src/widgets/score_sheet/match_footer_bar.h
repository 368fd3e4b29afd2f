#pragma once
// The live score sheet's match actions: a rounded bar whose items wrap and
// line up at its end.
#include <QList>
#include <QWidget>
#include <functional>

#include "theme/theme_painting.h"
#include "widgets/app_buttons.h"

namespace velmora {

class AppLocalizations;
class FlowLayout;

struct MatchFooterView {
    bool showReorder = false; // before any ball, while the sheet may be edited
    int gameCount = 0;        // one chip per game
    int selectedGame = 0;
    bool showAddGame = false;
    bool showReleaseClaim = false;
    bool showTakeOver = false;
    bool finalized = false; // "Match Finalized" instead of "Finalize Match"
    bool finalizeEnabled = false;
    bool operator==(const MatchFooterView&) const = default;
};

enum class MatchFooterAction { reorder, addGame, releaseClaim, takeOver, finalize, exit };

class MatchFooterBar : public QWidget {
public:
    struct Actions {
        std::function<void(MatchFooterAction)> act;
        std::function<void(int gameIndex)> selectGame;
    };

    MatchFooterBar(const AppLocalizations& texts, Actions actions, QWidget* parent = nullptr);

    // Rebuilds the items when the view changed.
    void apply(const MatchFooterView& view);

    QList<QWidget*> items() const { return m_items; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void add(QWidget* item);
    AppButton* button(const QString& label, MatchFooterAction action, const QString& name, MaterialIcon icon,
                      AppButton::Kind kind);

    const AppLocalizations& m_texts;
    Actions m_actions;
    FlowLayout* m_flow;
    QList<QWidget*> m_items;
    MatchFooterView m_view;
    bool m_applied = false;
};

} // namespace velmora
