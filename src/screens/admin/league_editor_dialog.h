#pragma once
// "New League" / "Edit League": every field of a league season, with the
// creation mode and source league of a copied season for new leagues.
// The dialog changes nothing itself; it answers the edited league.
#include <QList>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "screens/admin/league_editor_state.h"
#include "widgets/dialogs.h"

class QLabel;

namespace velmora {

class AppLocalizations;
class AppStore;
class DropdownField;
class FormField;
class LeagueTexts;
class SettingsSwitchRow;

class LeagueEditorDialog : public DialogPanel {
    Q_OBJECT
public:
    static constexpr int kWidth = 560;

    LeagueEditorDialog(const AppStore& store, const AppLocalizations& l10n, std::optional<League> league,
                       QWidget* parent = nullptr);

    const LeagueEditorState& state() const { return m_state; }
    DropdownField* creationModeField() const { return m_mode; }
    DropdownField* sourceField() const { return m_source; }
    FormField* nameField() const { return m_name; }
    FormField* seasonField() const { return m_season; }
    DropdownField* bowlingDayField() const { return m_day; }
    DropdownField* suggestedTimeField() const { return m_suggested; }
    QLabel* startTimeText() const { return m_timeText; }
    AppButton* pickTimeButton() const { return m_pickTime; }
    QLabel* startDateText() const { return m_dateText; }
    AppButton* pickDateButton() const { return m_pickDate; }
    DropdownField* frequencyField() const { return m_frequency; }
    FormField* maxTeamsField() const { return m_maxTeams; }
    SettingsSwitchRow* autoCreateRow() const { return m_autoCreate; }
    FormField* totalWeeksField() const { return m_totalWeeks; }
    FormField* currentWeekField() const { return m_currentWeek; }
    FormField* gamesPerNightField() const { return m_games; }
    DropdownField* absenteeRuleField() const { return m_rule; }
    FormField* staticAbsenteeField() const { return m_static; }
    QList<FormField*> decliningFields() const { return m_declining; }
    SettingsSwitchRow* activeRow() const { return m_active; }
    AppButton* saveButton() const { return m_save; }

    // The date picker's days for the club as it is now.
    bool isPickableDay(QDate day) const;
    void setStartTime(const QString& time);
    void setStartDate(QDate date);
    // The league the fields describe; none, with the fields' errors shown,
    // while a required one is blank.
    std::optional<LeagueEditorResult> validatedResult();

private:
    // Adjusts the state to the open days and shows it in every field.
    void rebuild();
    void openTimePicker();
    void openDatePicker();

    const AppStore& m_store;
    const AppLocalizations& m_l10n;
    const LeagueTexts& m_texts;
    LeagueEditorState m_state;
    DropdownField* m_mode = nullptr;
    DropdownField* m_source = nullptr;
    FormField* m_name;
    FormField* m_season;
    DropdownField* m_day;
    DropdownField* m_suggested;
    QLabel* m_timeText;
    AppButton* m_pickTime;
    QLabel* m_dateText;
    AppButton* m_pickDate;
    DropdownField* m_frequency;
    FormField* m_maxTeams;
    SettingsSwitchRow* m_autoCreate;
    FormField* m_totalWeeks;
    FormField* m_currentWeek;
    FormField* m_games;
    DropdownField* m_rule;
    FormField* m_static;
    QList<FormField*> m_declining;
    SettingsSwitchRow* m_active;
    AppButton* m_save;
};

// The edited league; none for Cancel and dismissing.
QCoro::Task<std::optional<LeagueEditorResult>> askLeagueEditor(ModalOverlay* overlay, const AppStore& store,
                                                               const AppLocalizations& l10n,
                                                               std::optional<League> league);

} // namespace velmora
