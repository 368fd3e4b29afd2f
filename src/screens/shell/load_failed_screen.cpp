/*
 * Builds the page shown when the saved data could not be loaded: a card with the error and a
 * button that leads to data recovery. The constructor lays the widgets out once and leaves the
 * error label empty; refresh() writes its text.
 */
#include "screens/shell/load_failed_screen.h"

#include <QLabel>
#include <QVBoxLayout>

#include "screens/shell/app_routes.h"
#include "widgets/app_background.h"
#include "widgets/app_buttons.h"
#include "widgets/common_views.h"
#include "widgets/navigator.h"

namespace velmora {

LoadFailedScreen::LoadFailedScreen(const ViewContext& context, std::function<QString()> errorText)
    : ScreenBase(context)
    , m_errorText(std::move(errorText))
{
    setObjectName(QStringLiteral("loadFailedScreen"));
    const AppLocalizations& texts = l10n();

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    m_error = new QLabel;
    m_error->setObjectName(QStringLiteral("loadFailedError"));
    m_error->setWordWrap(true);
    // Lets the user select the error and copy it.
    m_error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* recovery = new AppButton(texts.openDataAndRecovery(), AppButton::Kind::filled);
    recovery->setObjectName(QStringLiteral("openDataRecoveryButton"));
    connect(recovery, &QPushButton::clicked, this, [this] {
        // Looked up at the click; without a navigator the button does nothing.
        if (Navigator* navigator = this->context().navigator)
            navigator->pushNamed(AppRoutes::dataRecovery);
    });
    column->addWidget(m_error);
    column->addWidget(recovery, 0, Qt::AlignLeft);

    auto* card = new SectionCard(texts.loadFailedTitle(), content, texts.loadFailedExplanation());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AppEmptyScaffold(new PageBody({card})));
    // Comes after m_error is made, because refresh() writes to it.
    refresh();
}

// Calling an empty std::function would throw, so a missing source gives an empty error text.
void LoadFailedScreen::refresh() { m_error->setText(l10n().loadFailedError(m_errorText ? m_errorText() : QString())); }

} // namespace velmora
