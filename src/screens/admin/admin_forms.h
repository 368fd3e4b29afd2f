#pragma once
// Pieces the administration pages share: text fields shaped while typed,
// a page whose back arrow asks first, a labelled drop-down, a tappable list
// row, the bowler form of the New Bowler and Edit Bowler dialogs, and the
// glyphs these pages use.
#include <QAbstractButton>
#include <QDate>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "models/enums.h"
#include "theme/theme_painting.h"
#include "widgets/dialogs.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace velmora {

class AppLocalizations;
class AppScaffold;
class DropdownField;
class FormField;
class ModalOverlay;
class TextInputFormatter;

// Glyphs of the icon font that the shared set does not name.
namespace admin_icons {
inline constexpr MaterialIcon edit = MaterialIcon(0xe3c9);
inline constexpr MaterialIcon personOff = MaterialIcon(0xe510);
inline constexpr MaterialIcon refresh = MaterialIcon(0xe5d5);
inline constexpr MaterialIcon add = MaterialIcon(0xe145);
inline constexpr MaterialIcon personAdd = MaterialIcon(0xe7fe);
inline constexpr MaterialIcon groupAdd = MaterialIcon(0xe7f0);
inline constexpr MaterialIcon personRemove = MaterialIcon(0xef66);
inline constexpr MaterialIcon save = MaterialIcon(0xe161);
} // namespace admin_icons

// Runs every edit the user makes in `field` through `formatter` (the text
// and caret it gives replace the typed ones). Text set by code is kept.
void bindTextFormatter(QLineEdit* field, std::shared_ptr<const TextInputFormatter> formatter);

// The page frame's back arrow runs `onBack` instead of leaving the page.
void interceptBack(AppScaffold* scaffold, std::function<void()> onBack);

// A label over a drop-down whose entries carry a text value each (an empty
// value stands for none).
class FormDropdown : public QWidget {
    Q_OBJECT
public:
    explicit FormDropdown(const QString& label = {}, QWidget* parent = nullptr);

    QComboBox* comboBox() const { return m_combo; }
    // Replaces the entries and selects `current` (the first entry when no
    // entry has it), without telling.
    void setEntries(const QList<std::pair<QString, QString>>& labelsAndValues, const QString& current);
    QString currentValue() const;
    QStringList labels() const;

signals:
    // The user chose an entry.
    void chosen(const QString& value);

private:
    QComboBox* m_combo;
    bool m_filling = false;
};

// A list row: a title over a subtitle, trailing widgets and a chevron.
// Tapping it outside the trailing widgets clicks it.
class AdminListRow : public QAbstractButton {
    Q_OBJECT
public:
    explicit AdminListRow(QWidget* parent = nullptr);
    void setTexts(const QString& title, const QString& subtitle);
    void addTrailing(QWidget* widget);
    QLabel* titleLabel() const { return m_title; }
    QLabel* subtitleLabel() const { return m_subtitle; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_title;
    QLabel* m_subtitle;
    QWidget* m_trailing;
};

// What the bowler form gives back: trimmed texts and the signup date as
// date-only text.
struct BowlerDraft {
    QString firstName;
    QString lastName;
    QString nickname;
    QString phone;
    QString email;
    std::optional<PlayerSex> sex;
    QString signupDate;
    std::optional<QString> teamId; // the starting team, when the form offers one
    bool operator==(const BowlerDraft&) const = default;
};

struct BowlerFormOptions {
    QString title;
    int width = 420;
    QString firstName, lastName, nickname, phone, email;
    std::optional<PlayerSex> sex;
    QDate signupDate; // today when not valid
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
    FormDropdown* sexDropdown() const { return m_sex; }
    QLabel* signupDateText() const { return m_signupText; }
    AppButton* pickDateButton() const { return m_pickDate; }
    QDate signupDate() const { return m_signupDate; }
    // The starting team's drop-down; none when the form has no such choice.
    DropdownField* startingTeamDropdown() const { return m_startingTeam; }

    // Shows "Required" under blank names; the draft when both are filled.
    std::optional<BowlerDraft> validatedDraft();

private:
    void setSignupDate(QDate date);

    ModalOverlay* m_overlay;
    const AppLocalizations& m_l10n;
    FormField* m_first;
    FormField* m_last;
    FormField* m_nickname;
    FormField* m_phone;
    FormField* m_email;
    FormDropdown* m_sex;
    QLabel* m_signupText;
    AppButton* m_pickDate;
    QDate m_signupDate;
    std::function<QString(const QString&)> m_dateLine;
    DropdownField* m_startingTeam = nullptr;
};

// Shows the bowler dialog; none for Cancel and for dismissing.
QCoro::Task<std::optional<BowlerDraft>> askBowlerDraft(ModalOverlay* overlay, const AppLocalizations& l10n,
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
QCoro::Task<std::optional<QString>> askPickOne(ModalOverlay* overlay, const AppLocalizations& l10n, PickOneOptions options);

} // namespace velmora

Q_DECLARE_METATYPE(velmora::BowlerDraft)
