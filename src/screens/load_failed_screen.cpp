/*
 * Shows a failed load to the user: a title, an explanation, the error text and a button that leads
 * to the data recovery page. The error comes from a callable instead of a fixed string, and
 * refresh() calls it anew each time, so the page follows a changed error. An empty callable counts
 * as empty text.
 */
#include "screens/load_failed_screen.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "screens/app_routes.h"
#include "widgets/navigator.h"

namespace velmora {

LoadFailedScreen::LoadFailedScreen(const ViewContext& context, std::function<QString()> errorText)
    : ScreenBase(context)
    , m_errorText(std::move(errorText))
{
    setObjectName(QStringLiteral("loadFailedScreen"));
    const AppLocalizations& texts = l10n();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->setSpacing(16);
    // The stretches of 1 here and 2 at the end share the spare height, so the content sits above
    // the middle: of 300 spare pixels, 100 go above it and 200 below.
    layout->addStretch(1);

    auto* title = new QLabel(texts.loadFailedTitle(), this);
    title->setObjectName(QStringLiteral("pageTitle"));
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);

    auto* explanation = new QLabel(texts.loadFailedExplanation(), this);
    explanation->setObjectName(QStringLiteral("loadFailedExplanation"));
    explanation->setWordWrap(true);
    explanation->setAlignment(Qt::AlignCenter);

    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("loadFailedError"));
    m_error->setWordWrap(true);
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* recovery = new QPushButton(texts.openDataAndRecovery(), this);
    recovery->setObjectName(QStringLiteral("openDataRecoveryButton"));
    // Within the lambda a bare context would name the constructor's parameter, which is not
    // captured; this->context() reaches the member function.
    connect(recovery, &QPushButton::clicked, this, [this] {
        if (Navigator* navigator = this->context().navigator)
            navigator->pushNamed(AppRoutes::dataRecovery);
    });

    layout->addWidget(title);
    layout->addWidget(explanation);
    layout->addWidget(m_error);
    layout->addWidget(recovery, 0, Qt::AlignHCenter);
    layout->addStretch(2);
    refresh();
}

void LoadFailedScreen::refresh() { m_error->setText(l10n().loadFailedError(m_errorText ? m_errorText() : QString())); }

} // namespace velmora
