/*
 * Shows a locked page's message inside a card, with a button that leads back home. The constructor
 * builds everything once and nothing changes afterwards; the click handler is the only code that
 * runs later.
 */
#include "screens/general/admin_locked_screen.h"

#include <QLabel>
#include <QVBoxLayout>

#include "l10n/shell_texts.h"
#include "screens/shell/app_routes.h"
#include "screens/shell/app_scope.h"
#include "widgets/app_buttons.h"
#include "widgets/app_scaffold.h"
#include "widgets/cards.h"
#include "widgets/navigator.h"
#include "widgets/page_surface.h"

namespace velmora {

// The parameters are moved into the const members before the body runs, so the body must read
// `title` and `message`, not the emptied parameters.
AdminLockedScreen::AdminLockedScreen(const ViewContext& context, QString title_, QString message_)
    : ScreenBase(context), title(std::move(title_)), message(std::move(message_))
{
    setObjectName(QStringLiteral("adminLockedScreen"));
    const auto& t = l10n().table<ShellTexts>();

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto* messageLabel = new QLabel(message);
    messageLabel->setObjectName(QStringLiteral("lockedMessage"));
    messageLabel->setWordWrap(true);
    auto* back = new AppButton(t.returnToScorekeeperHome(), AppButton::Kind::filled);
    back->setObjectName(QStringLiteral("returnHomeButton"));
    // The navigator is looked up at the click through the screen's own context, as the
    // constructor's parameter may be gone by then. Without a navigator the click does nothing.
    connect(back, &QPushButton::clicked, this, [this] {
        if (Navigator* navigator = this->context().navigator)
            navigator->replaceAllNamed(AppRoutes::home);
    });
    column->addWidget(messageLabel);
    column->addWidget(back, 0, Qt::AlignLeft);

    auto* card = new SectionCard(t.onTheAdminDevice(), content, t.scorerDeviceExplanation());
    // Navigation is turned off here, which leaves the button above as the page's own way onward.
    auto* scaffold = new AppScaffold({.context = context,
                                      .title = title,
                                      .section = AppSection::home,
                                      .body = new PageBody({card}),
                                      .showNavigation = false});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold);
}

} // namespace velmora
