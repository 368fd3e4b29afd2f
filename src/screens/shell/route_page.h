#pragma once
// A page of the navigator that follows the store: it shows the splash page
// until the store has started, then whatever its decision picks (the
// screen, the locked page, the load error page). The decision is made again
// after every store change; only when it picks another kind of page is the
// content replaced, so a screen that stays is refreshed, never rebuilt.
#include <functional>

#include "screens/shell/screen_base.h"

namespace velmora {

class RoutePage : public ScreenBase {
    Q_OBJECT
public:
    struct Choice {
        QString key; // the kind of page; a new key replaces the content
        std::function<QWidget*(const ViewContext&)> build;
    };
    using Decide = std::function<Choice()>;

    RoutePage(const ViewContext& context, Decide decide);

    QString contentKey() const { return m_key; }
    QWidget* content() const { return m_content; }

protected:
    void refresh() override;

private:
    Decide m_decide;
    QString m_key;
    QWidget* m_content = nullptr;
};

} // namespace velmora
