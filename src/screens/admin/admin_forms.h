#pragma once
// Pieces the administration pages share: text fields shaped while typed,
// a page whose back arrow asks first, the bowler form of the New Bowler and
// Edit Bowler dialogs, and the dialog that picks one entry.
#include <QDate>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "models/enums.h"
#include "state/app_store.h"
#include "widgets/dialogs.h"

class QLabel;
class QLineEdit;

namespace velmora {

class AppLocalizations;
class AppScaffold;
class DropdownField;
class FormField;
class ModalOverlay;
class TextInputFormatter;

// Runs every edit the user makes in `field` through `formatter` (the text
// and caret it gives replace the typed ones). Text set by code is kept.
void bindTextFormatter(QLineEdit* field, std::shared_ptr<const TextInputFormatter> formatter);

// The page frame's back arrow runs `onBack` instead of leaving the page.
void interceptBack(AppScaffold* scaffold, std::function<void()> onBack);

struct BowlerFormOptions {
    QString title;
    int width = 420;
    QString firstName, lastName, nickname, phone, email;
    std::optional<PlayerSex> sex;
    QDate signupDate; // today when not valid
    QDate today;      // the store's day: the latest date the picker offers
    bool showRosterNote = false;
    // The line of the signup date; "Signup Date: <date>" when not given.
    std::function<QString(const QString&)> dateLine;
    // When given: a "Starting Team" drop-down of a none entry and then
    // (team name, team id) entries, in this order.
    std::optional<QList<std::pair<QString, QString>>> startingTeams;
    QString startingTeamLabel;
    QString noTeamLabel;
};

// The bowler dialog: names (required), nickname, phone, e-mail, sex and
// the signup date (1 January 2000 .. today).
class BowlerFormPanel : public DialogPanel {
    Q_OBJECT
public:
    BowlerFormPanel(ModalOverlay* overlay, const AppLocalizations& l10n, BowlerFormOptions options,
                    QWidget* parent = nullptr);

    FormField* firstNameField() const { return m_first; }
    FormField* lastNameField() const { return m_last; }
    FormField* nicknameField() const { return m_nickname; }
    FormField* phoneField() const { return m_phone; }
    FormField* emailField() const { return m_email; }
    DropdownField* sexDropdown() const { return m_sex; }
    QLabel* signupDateText() const { return m_signupText; }
    AppButton* pickDateButton() const { return m_pickDate; }
    QDate signupDate() const { return m_signupDate; }
    // The starting team's drop-down; none when the form has no such choice.
    DropdownField* startingTeamDropdown() const { return m_startingTeam; }

    // Shows "Required" under blank names; when both are filled, the fields
    // as the store saves them: trimmed texts, the signup date as date-only
    // text and the starting team when the form offers one.
    std::optional<AppStore::PlayerFields> validatedDraft();

private:
    void setSignupDate(QDate date);

    ModalOverlay* m_overlay;
    const AppLocalizations& m_l10n;
    FormField* m_first;
    FormField* m_last;
    FormField* m_nickname;
    FormField* m_phone;
    FormField* m_email;
    DropdownField* m_sex;
    QLabel* m_signupText;
    AppButton* m_pickDate;
    QDate m_signupDate;
    QDate m_today;
    std::function<QString(const QString&)> m_dateLine;
    DropdownField* m_startingTeam = nullptr;
};

// Shows the bowler dialog; none for Cancel and for dismissing.
QCoro::Task<std::optional<AppStore::PlayerFields>> askBowlerDraft(ModalOverlay* overlay, const AppLocalizations& l10n,
                                                                  BowlerFormOptions options);

// A dialog with a drop-down of (label, id) entries, preselected on the
// first; the chosen id, or none for Cancel and dismissing.
struct PickOneOptions {
    QString title;
    QList<std::pair<QString, QString>> entries;
    QString hint; // small text under the drop-down when not empty
    QString confirmLabel;
    int width = 420;
};
QCoro::Task<std::optional<QString>> askPickOne(ModalOverlay* overlay, const AppLocalizations& l10n,
                                               PickOneOptions options);

} // namespace velmora

Q_DECLARE_METATYPE(velmora::AppStore::PlayerFields)
