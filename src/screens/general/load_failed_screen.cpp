/*
 * Builds one card with an error label, a note and two buttons, then fills in the changing parts
 * through build() and apply(). build() asks the two callbacks for the current error and whether a
 * retry is offered; apply() copies the answer into widgets the constructor has already made. The
 * recovery button does not depend on that answer.
 */
#include "screens/general/load_failed_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <functional>

#include "l10n/shell_texts.h"
#include "l10n/startup_texts.h"
#include "screens/shell/app_routes.h"
#include "screens/shell/route_navigation.h"
#include "widgets/app_background.h"
#include "widgets/app_buttons.h"
#include "widgets/cards.h"
#include "widgets/navigator.h"
#include "widgets/page_surface.h"

namespace velmora {

// errorText and canRetry become members because build() calls them again; retry lives only in its
// button's connection.
LoadFailedScreen::LoadFailedScreen(const ViewContext& context, std::function<QString()> errorText,
                                   std::function<bool()> canRetry, std::function<void()> retry)
    : ViewScreen(context, StoreUse::readOnce), m_errorText(std::move(errorText)), m_canRetry(std::move(canRetry))
{
    setObjectName(QStringLiteral("loadFailedScreen"));

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // Left without text here; apply() sets it from the view.
    m_error = new QLabel;
    m_error->setObjectName(QStringLiteral("loadFailedError"));
    m_error->setWordWrap(true);
    m_error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    const StartupTexts& startup = l10n().table<StartupTexts>();
    m_keyringNote = new QLabel(startup.keyringDidNotAnswer());
    m_keyringNote->setObjectName(QStringLiteral("keyringNote"));
    m_keyringNote->setWordWrap(true);
    m_retry = new AppButton(startup.tryAgain(), AppButton::Kind::filled);
    m_retry->setObjectName(QStringLiteral("tryAgainButton"));
    // Queued: the retry replaces this page.
    connect(
        m_retry, &QPushButton::clicked, this,
        [retry = std::move(retry)] {
            // retry defaults to an empty function, and calling an empty std::function throws, so a
            // click then does nothing.
            if (retry)
                retry();
        },
        Qt::QueuedConnection);
    auto* recovery = new AppButton(texts().openDataAndRecovery(), AppButton::Kind::filled);
    recovery->setObjectName(QStringLiteral("openDataRecoveryButton"));
    // The parameter named context hides the method of that name and is not captured, hence
    // this->context().
    connect(recovery, &QPushButton::clicked, this, [this] { pushRoute(this->context(), AppRoutes::dataRecovery); });
    column->addWidget(m_error);
    column->addWidget(m_keyringNote);
    auto* actions = new QHBoxLayout;
    actions->setSpacing(12);
    actions->addWidget(m_retry);
    actions->addWidget(recovery);
    actions->addStretch(1);
    column->addLayout(actions);

    auto* card = new SectionCard(texts().loadFailedTitle(), content, texts().loadFailedExplanation());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AppEmptyScaffold(l10n(), new PageBody({card})));
}

LoadFailedView LoadFailedScreen::build()
{
    // Either callback may be empty: the error detail is then an empty string and no retry is
    // offered.
    return {.error = texts().loadFailedError(m_errorText ? m_errorText() : QString()),
            .canRetry = m_canRetry && m_canRetry()};
}

void LoadFailedScreen::apply(const LoadFailedView*, const LoadFailedView& view)
{
    m_error->setText(view.error);
    // The note and the button share one flag, so neither shows without the other.
    m_keyringNote->setVisible(view.canRetry);
    m_retry->setVisible(view.canRetry);
}

} // namespace velmora
