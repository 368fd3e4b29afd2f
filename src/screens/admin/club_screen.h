#pragma once
// The one club's page: its name and contact data, lane count, lane
// assignment mode and opening hours. On the first run (the club has no
// name yet) it also sets the admin PIN, cannot be left before it is saved,
// and then leaves only the home page. Later, a new lane count or mode needs
// the admin PIN, and leaving with unsaved edits asks first.
#include <QList>

#include <qcoro/qcorotask.h>

#include "screens/admin/club_view.h"
#include "screens/shell/view_screen.h"

class QLabel;

namespace velmora {

class AppButton;
class AppScaffold;
class AppSwitch;
class ClubTexts;
class FormField;
class LabelValueRow;
class SegmentedControl;

class ClubScreen : public ViewScreen<ClubSummaryView, ClubTexts> {
    Q_OBJECT
public:
    explicit ClubScreen(const ViewContext& context, QWidget* parent = nullptr);

    bool isFirstRun() const { return m_firstRun; }
    // The form as it stands on the page.
    ClubForm form() const;
    bool hasUnsavedChanges() const;

    AppScaffold* scaffold() const { return m_scaffold; }
    AppButton* saveButton() const { return m_save; }
    FormField* nameField() const { return m_name; }
    FormField* addressField() const { return m_address; }
    FormField* phoneField() const { return m_phone; }
    FormField* websiteField() const { return m_website; }
    FormField* contactField() const { return m_contact; }
    FormField* laneCountField() const { return m_laneCount; }
    // Null after the first run.
    FormField* pinField() const { return m_pin; }
    FormField* pinConfirmationField() const { return m_pinConfirmation; }
    SegmentedControl* modeControl() const { return m_mode; }
    AppSwitch* closedSwitch(int day) const { return m_days.value(day).closed; }
    QLabel* closedLabel(int day) const { return m_days.value(day).closedLabel; }
    AppButton* openButton(int day) const { return m_days.value(day).open; }
    AppButton* closeButton(int day) const { return m_days.value(day).close; }
    QWidget* dayCard(int day) const { return m_days.value(day).card; }
    const ClubSummaryView& summary() const { return m_view; }
    QList<LabelValueRow*> summaryRows() const { return m_summaryRows; }

    // What the back arrow does: stays with a notice on the first run, asks
    // before dropping unsaved edits, else leaves.
    void requestBack();

private:
    ClubSummaryView build() override;
    void apply(const ClubSummaryView* old, const ClubSummaryView& view) override;
    struct DayWidgets {
        QWidget* card = nullptr;
        AppSwitch* closed = nullptr;
        QLabel* closedLabel = nullptr;
        AppButton* open = nullptr;
        AppButton* close = nullptr;
    };

    QWidget* buildForm();
    QWidget* buildDayCard(int day);
    void showDay(int day);
    bool validate();
    void leavePage();
    QCoro::Task<> save();
    QCoro::Task<> pickDayTime(int day, bool opening);
    QCoro::Task<> confirmLeave();
    QCoro::Task<bool> confirmWithPin();

    bool m_firstRun = false;
    // Mode and hours as edited; the texts live in the fields.
    ClubForm m_form;

    AppScaffold* m_scaffold = nullptr;
    AppButton* m_save = nullptr;
    FormField* m_name = nullptr;
    FormField* m_address = nullptr;
    FormField* m_phone = nullptr;
    FormField* m_website = nullptr;
    FormField* m_contact = nullptr;
    FormField* m_pin = nullptr;
    FormField* m_pinConfirmation = nullptr;
    FormField* m_laneCount = nullptr;
    SegmentedControl* m_mode = nullptr;
    QList<DayWidgets> m_days;
    QList<LabelValueRow*> m_summaryRows;
};

} // namespace velmora
