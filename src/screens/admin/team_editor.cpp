/*
 * Asks for a team's league and name in a modal dialog and hands the result back as a TeamDraft.
 * askTeamDraft creates the panel and waits for the overlay's answer; the panel answers with a
 * draft only after validatedDraft has accepted the fields. Nothing is stored here: saving the
 * draft is left to the caller.
 */
#include "screens/admin/team_editor.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include "l10n/app_localizations.h"
#include "l10n/club_texts.h"
#include "l10n/common_texts.h"
#include "l10n/settings_texts.h"
#include "l10n/team_texts.h"
#include "screens/admin/admin_forms.h"
#include "utils/input_formatters.h"
#include "widgets/dropdown_field.h"
#include "widgets/form_field.h"
#include "widgets/modal_overlay.h"

namespace velmora {

namespace {
constexpr int kTeamEditorWidth = 420;
}

// The title is read through the parameter because the base class is built before m_l10n is set.
TeamEditorPanel::TeamEditorPanel(const AppLocalizations& l10n, const TeamEditorOptions& options, QWidget* parent)
    : DialogPanel(options.editing ? l10n.table<TeamTexts>().editTeamTitle() : l10n.table<TeamTexts>().newTeamTitle(),
                  kTeamEditorWidth, parent),
      m_l10n(l10n)
{
    const auto& club = l10n.table<ClubTexts>();
    setObjectName(QStringLiteral("teamEditorDialog"));
    const TeamTexts& texts = l10n.table<TeamTexts>();

    m_league = new DropdownField(club.leagueLabel());
    m_league->setObjectName(QStringLiteral("teamLeagueField"));
    m_league->setItems(options.leagues);
    // Entries are (name, id) pairs, so this is the first league's id. It preselects a league for a
    // new team, whose teamLeagueId is unset.
    const QString first = options.leagues.isEmpty() ? QString() : options.leagues.first().second;
    m_league->setValue(options.teamLeagueId.value_or(first));
    m_league->setEnabled(!options.editing);
    body()->addWidget(m_league);
    body()->addSpacing(12);

    m_name = new FormField({.label = texts.teamNameLabel(), .text = options.teamName});
    m_name->lineEdit()->setObjectName(QStringLiteral("teamNameField"));
    bindTextFormatter(m_name->lineEdit(), std::make_shared<CapitalizedWordsTextInputFormatter>());
    body()->addWidget(m_name);
    m_name->setLiveCheck(FormField::required(club.requiredField()));

    // An empty QVariant does not convert to a TeamDraft, so askTeamDraft reports Cancel as no
    // draft.
    addAnswer(l10n.table<CommonTexts>().cancel(), QVariant(), AppButton::Kind::text, QStringLiteral("cancelButton"));
    auto* save = new AppButton(l10n.table<SettingsTexts>().save(), AppButton::Kind::filled);
    save->setObjectName(QStringLiteral("saveButton"));
    addAction(save);
    // The answer is sent only for a valid draft; otherwise the dialog gets no answer and the focus
    // moves to the error.
    connect(save, &QAbstractButton::clicked, this, [this] {
        if (const std::optional<TeamDraft> draft = validatedDraft())
            ModalOverlay::answer(this, QVariant::fromValue(*draft));
        else
            focusFirstError();
    });
    // Enter goes through the button's click, so it passes the same validation as a tap on Save.
    connect(m_name->lineEdit(), &QLineEdit::returnPressed, save, &QAbstractButton::click);
}

std::optional<TeamDraft> TeamEditorPanel::validatedDraft()
{
    const QString name = m_name->text().trimmed();
    // Sets or clears the error on every call, so a corrected name loses its message. A name of
    // spaces alone is empty after trimming.
    m_name->setError(name.isEmpty() ? std::optional<QString>(m_l10n.table<ClubTexts>().requiredField()) : std::nullopt);
    const std::optional<QString> league = m_league->value();
    if (name.isEmpty() || !league)
        return std::nullopt;
    return TeamDraft{*league, name};
}

// The options are copied into the coroutine, but the overlay and the localizations are not: the
// panel keeps a reference to l10n, which must outlive it.
QCoro::Task<std::optional<TeamDraft>> askTeamDraft(ModalOverlay* overlay, const AppLocalizations& l10n,
                                                   TeamEditorOptions options)
{
    if (!overlay)
        co_return std::nullopt;
    auto* panel = new TeamEditorPanel(l10n, options);
    const QVariant answer = co_await overlay->show(panel, ModalKind::dialog, QVariant());
    // Checked first because value() would turn a foreign or empty answer into a draft with empty
    // strings.
    if (!answer.canConvert<TeamDraft>())
        co_return std::nullopt;
    co_return answer.value<TeamDraft>();
}

} // namespace velmora
