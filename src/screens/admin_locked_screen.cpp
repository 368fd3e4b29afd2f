/*
 * Shows a page that replaces a function kept to the admin device: a heading, a card with an
 * explanation and the caller's message, and a button back to the home page. Everything is built
 * once in the constructor, and the button is the only way the page acts.
 */
#include "screens/admin_locked_screen.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "screens/app_routes.h"
#include "widgets/navigator.h"

namespace velmora {

AdminLockedScreen::AdminLockedScreen(const ViewContext& context, QString title_, QString message_)
    : ScreenBase(context)
    , title(std::move(title_))
    , message(std::move(message_))
{
    setObjectName(QStringLiteral("adminLockedScreen"));
    const AppLocalizations& texts = l10n();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);

    // Uses the member, since title_ has already been moved from.
    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("pageTitle"));
    QFont headingFont = heading->font();
    // Scales the inherited size, so a 10 point font gives a 16 point heading.
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.6);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    layout->addWidget(heading);

    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("lockedCard"));
    card->setFrameShape(QFrame::StyledPanel);
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(20, 20, 20, 20);
    cardLayout->setSpacing(16);
    auto* cardTitle = new QLabel(texts.onTheAdminDevice(), card);
    QFont cardFont = cardTitle->font();
    cardFont.setBold(true);
    cardTitle->setFont(cardFont);
    auto* subtitle = new QLabel(texts.scorerDeviceExplanation(), card);
    subtitle->setWordWrap(true);
    auto* messageLabel = new QLabel(message, card);
    messageLabel->setObjectName(QStringLiteral("lockedMessage"));
    messageLabel->setWordWrap(true);
    auto* back = new QPushButton(texts.returnToScorekeeperHome(), card);
    back->setObjectName(QStringLiteral("returnHomeButton"));
    // The constructor's parameter hides the context() method, hence this->. Without a navigator
    // the click does nothing.
    connect(back, &QPushButton::clicked, this, [this] {
        if (Navigator* navigator = this->context().navigator)
            navigator->replaceAllNamed(AppRoutes::home);
    });
    cardLayout->addWidget(cardTitle);
    cardLayout->addWidget(subtitle);
    cardLayout->addWidget(messageLabel);
    // Left alignment keeps the button at its own width; otherwise it would stretch across the
    // card.
    cardLayout->addWidget(back, 0, Qt::AlignLeft);
    layout->addWidget(card);
    // Takes up the spare height so that the card stays at the top.
    layout->addStretch(1);
}

} // namespace velmora
