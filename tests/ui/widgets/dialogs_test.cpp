/*
 * Opens the app's dialogs on an overlay, works them as a user would and checks the answer each one
 * gives; the last test covers the switch between loading, empty and content. A question opens its
 * dialog at once, and collect() puts the result into a shared Answer. The tests find widgets by
 * object name, click or dismiss, then wait for `done` before they read `value`, because the answer
 * may arrive through the event loop. Where one window serves several rounds, a round has to finish
 * before the next dialog opens, or a lookup by name could find the old one.
 */
#include <gtest/gtest.h>

#include "ui/eventually.h"
#include "ui/widgets/widget_test_support.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <optional>

#include "data/platform/app_environment.h"
#include "models/date_time.h"
#include "state/app_store.h"
#include "widgets/busy_spinner.h"
#include "widgets/dialogs.h"
#include "widgets/form_field.h"
#include "widgets/load_state_stack.h"
#include "widgets/pin_dialog.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

ConfirmOptions deleteLeague(int width = 420)
{
    return {.title = QStringLiteral("Delete league?"),
            .message = QStringLiteral("Spring Mixed and its schedule are removed."),
            .confirmLabel = QStringLiteral("Delete"),
            .cancelLabel = QStringLiteral("Cancel"),
            .width = width};
}

ChooseOptions pickLane()
{
    // `current` counts from 0, so 1 is Lanes 3-4, which is also the entry with a detail text. The
    // test looks for both the check and the detail on that one row.
    return {.title = QStringLiteral("Lane pair"),
            .choices = {{QStringLiteral("Lanes 1-2"), {}},
                        {QStringLiteral("Lanes 3-4"), QStringLiteral("Abe Tablet")},
                        {QStringLiteral("Lanes 5-6"), {}}},
            .current = 1,
            .cancelLabel = QStringLiteral("Cancel")};
}

} // namespace

TEST(ConfirmDialog, AnswersYesOnlyForTheConfirmButton)
{
    OverlayWindow window;
    struct Case {
        const char* button; // nullptr: Esc; "outside": a click on the dimmed page
        bool expected;
    };
    // One way to say yes and three ways to leave. The window is shared by the rounds, so a dialog
    // left open by one would show up in the next round's count.
    for (const Case& c :
         {Case{"confirmButton", true}, Case{"cancelButton", false}, Case{nullptr, false}, Case{"outside", false}}) {
        // A new Answer for each round: a `done` left from the round before would end the wait at
        // once.
        auto answer = std::make_shared<Answer<bool>>();
        auto running = collect(confirm(window.overlay, deleteLeague()), answer);
        // There is no wait before this check, so the dialog has to be open when confirm() has been
        // started. The lookups below use their results unchecked and rely on it.
        ASSERT_EQ(window.overlay->openCount(), 1);
        EXPECT_EQ(window.find<QLabel>("dialogTitle")->text(), QStringLiteral("Delete league?"));
        EXPECT_EQ(window.find<QLabel>("dialogMessage")->text(),
                  QStringLiteral("Spring Mixed and its schedule are removed."));
        EXPECT_EQ(window.find<QPushButton>("confirmButton")->text(), QStringLiteral("Delete"));
        const QString name = c.button ? QString::fromLatin1(c.button) : QString();
        // "outside" is tested first because it is a non-null name too, and the next branch would
        // look for a button called that. A null name becomes an empty string and falls through to
        // the dismissal.
        if (name == QLatin1String("outside"))
            window.clickOutside();
        else if (c.button)
            QTest::mouseClick(window.find<QPushButton>(c.button), Qt::LeftButton);
        else
            window.overlay->dismissTop(); // as Esc does
        ASSERT_EVENTUALLY(answer->done);
        EXPECT_EQ(answer->value, c.expected) << (c.button ? c.button : "Esc");
        EXPECT_EQ(window.overlay->openCount(), 0);
    }
}

TEST(ConfirmDialog, TakesTheWidthItIsGivenAndAnswersNoWithoutAnOverlay)
{
    OverlayWindow window;
    for (int width : {420, 460}) {
        auto answer = std::make_shared<Answer<bool>>();
        auto running = collect(confirm(window.overlay, deleteLeague(width)), answer);
        // The message takes exactly the width asked for. The panel around it may be wider, so for
        // that only a lower limit is checked.
        EXPECT_EQ(window.find<QLabel>("dialogMessage")->width(), width);
        EXPECT_GE(window.overlay->topPanel()->width(), width);
        window.overlay->dismissTop();
        ASSERT_EVENTUALLY(answer->done);
    }
    auto orphan = std::make_shared<Answer<bool>>();
    // With no overlay nobody can be asked. The question must still finish, and with no, so that a
    // caller waiting for it neither hangs nor deletes anything.
    auto running = collect(confirm(nullptr, deleteLeague()), orphan);
    ASSERT_EVENTUALLY(orphan->done);
    EXPECT_FALSE(orphan->value);
}

TEST(ChooseDialog, GivesTheIndexTappedAndNoneOtherwise)
{
    OverlayWindow window;
    {
        auto answer = std::make_shared<Answer<std::optional<int>>>();
        auto running = collect(choose(window.overlay, pickLane()), answer);
        // The current choice carries the check; the detail line shows.
        EXPECT_TRUE(window.find<QWidget>("choice1")->findChild<QWidget*>(QStringLiteral("currentChoice")));
        EXPECT_FALSE(window.find<QWidget>("choice0")->findChild<QWidget*>(QStringLiteral("currentChoice")));
        // The comparison takes in each QLabel under the row, in child order. A check mark made
        // from a QLabel would add an entry and fail it.
        QStringList texts;
        for (QLabel* label : window.find<QWidget>("choice1")->findChildren<QLabel*>())
            texts << label->text();
        EXPECT_EQ(texts, (QStringList{QStringLiteral("Lanes 3-4"), QStringLiteral("Abe Tablet")}));
        QTest::mouseClick(window.find<QAbstractButton>("choice2"), Qt::LeftButton);
        ASSERT_EVENTUALLY(answer->done);
        // The tapped row differs from the current one, 1, so handing back the preselected index
        // would not pass.
        EXPECT_EQ(answer->value, 2);
    }
    for (bool useCancel : {true, false}) {
        auto answer = std::make_shared<Answer<std::optional<int>>>();
        // An empty optional is also what a fresh one holds. Starting from 99 proves that
        // cancelling really wrote "none".
        answer->value = 99;
        auto running = collect(choose(window.overlay, pickLane()), answer);
        if (useCancel)
            QTest::mouseClick(window.find<QPushButton>("cancelButton"), Qt::LeftButton);
        else
            window.clickOutside();
        ASSERT_EVENTUALLY(answer->done);
        EXPECT_EQ(answer->value, std::nullopt);
    }
    // Nothing to choose from: no dialog, no answer.
    ChooseOptions empty = pickLane();
    empty.choices.clear();
    auto none = std::make_shared<Answer<std::optional<int>>>();
    auto running = collect(choose(window.overlay, empty), none);
    // The answer has to come although there is no dialog to close; otherwise the caller would wait
    // for good.
    ASSERT_EVENTUALLY(none->done);
    EXPECT_EQ(none->value, std::nullopt);
    EXPECT_EQ(window.overlay->openCount(), 0);
}

namespace {

// A clock the test moves by hand, so that the lockout can run out without a real minute of
// waiting.
struct SteppedClock {
    WallClock clock()
    {
        // The lambda keeps a pointer to this object and reads `at` on each call, so a later change
        // to `at` is seen by whoever holds the clock. The object must therefore stay where it is
        // and outlive its users.
        return WallClock([this] { return at; });
    }
    DateTime at = DateTime::local(2026, 12, 13, 19, 30);
};

PinDialogTexts pinTexts()
{
    return {.title = QStringLiteral("Admin PIN"),
            .prompt = QStringLiteral("Enter the admin PIN to change the club."),
            .fieldLabel = QStringLiteral("Admin PIN"),
            .wrongPin = QStringLiteral("Wrong PIN for the club page."),
            .confirmLabel = QStringLiteral("Unlock"),
            .cancelLabel = QStringLiteral("Cancel")};
}

} // namespace

TEST(PinDialog, CallerTextForAWrongPinSharedLockoutTextAndThePinOnSuccess)
{
    // Declared before the environment and the store, so it is destroyed after them; both hold a
    // clock that points back here.
    SteppedClock clock;
    AppEnvironment environment = AppEnvironment::fromProcess();
    // Set before the store is built, since the store gets its clock from this environment.
    environment.clock = clock.clock();
    AppStore store(environment);
    const QString rightPin = ApplicationSettings::defaultAdminPin();
    OverlayWindow window;
    auto answer = std::make_shared<Answer<std::optional<QString>>>();
    auto running = collect(askAdminPin(window.overlay, &store, pinTexts()), answer);
    // The cast gives null if the overlay shows another kind of dialog, and the assert stops the
    // test before the pointer is used.
    auto* dialog = qobject_cast<PinDialog*>(window.content());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->pinField()->echoMode(), QLineEdit::Password);
    // One call is one attempt: setText() replaces whatever the field held, and the click submits
    // it. Wrong attempts add up over the whole test, so an extra call before the loop would bring
    // the lockout forward.
    auto tryPin = [&](const QString& pin) {
        dialog->pinField()->setText(pin);
        QTest::mouseClick(window.find<QPushButton>("unlockButton"), Qt::LeftButton);
    };
    tryPin(QStringLiteral("1111"));
    EXPECT_EQ(dialog->errorLabel()->text(), QStringLiteral("Wrong PIN for the club page."));
    EXPECT_TRUE(dialog->isErrorShown());
    // Typing hides the message; Enter does not submit.
    QTest::keyClicks(dialog->pinField(), QStringLiteral("2"));
    EXPECT_FALSE(dialog->isErrorShown());
    // The message is hidden at this point. Had Enter submitted the field, a wrong PIN would have
    // brought it back.
    QTest::keyClick(dialog->pinField(), Qt::Key_Return);
    EXPECT_FALSE(dialog->isErrorShown());
    // "1111" was the first miss, so "0002" to "0005" are the second to the fifth, and the fifth
    // brings the lockout text in place of the caller's own.
    for (int miss = 2; miss <= 5; ++miss)
        tryPin(QStringLiteral("000") + QString::number(miss));
    const QString lockout = QStringLiteral("Too many wrong PINs. Wait a minute, then try again.");
    EXPECT_EQ(dialog->errorLabel()->text(), lockout);
    tryPin(rightPin); // locked out: even the right PIN fails
    EXPECT_EQ(dialog->errorLabel()->text(), lockout);
    EXPECT_FALSE(answer->done);

    // 61 seconds in microseconds, one more than the minute the message names. Only the clock
    // moves; the dialog stays open and takes the next attempt.
    clock.at = clock.at.addMicroseconds(61LL * 1000 * 1000);
    tryPin(rightPin);
    ASSERT_EVENTUALLY(answer->done);
    // The caller gets the PIN itself, not just a yes.
    EXPECT_EQ(answer->value, rightPin);

    // Cancel gives none.
    auto cancelled = std::make_shared<Answer<std::optional<QString>>>();
    // Filled beforehand for the same reason as the 99 above: an empty result has to be written,
    // not merely left.
    cancelled->value = QStringLiteral("x");
    auto again = collect(askAdminPin(window.overlay, &store, pinTexts()), cancelled);
    QTest::mouseClick(window.find<QPushButton>("cancelButton"), Qt::LeftButton);
    ASSERT_EVENTUALLY(cancelled->done);
    EXPECT_EQ(cancelled->value, std::nullopt);
}

TEST(DialogPanel, RefusedSaveFocusesTheTopmostFieldInErrorAndScrollsItIntoView)
{
    // A window too low for the form: its body scrolls.
    OverlayWindow window({640, 420});
    auto* dialog = new DialogPanel(QStringLiteral("Form"), 360);
    QList<FormField*> fields;
    for (int i = 0; i < 10; ++i) {
        fields << new FormField({.label = QStringLiteral("Field %1").arg(i)});
        dialog->body()->addWidget(fields.last());
    }
    auto* save = new AppButton(QStringLiteral("Save"), AppButton::Kind::filled);
    dialog->addAction(save);
    fields[0]->hide(); // an error on a hidden field is no reason to stop there
    // Field 0 is hidden, field 2 sits near the top and field 8 near the bottom, so the scroll area
    // has to move both ways to reach them.
    const QList<int> required{0, 2, 8};
    auto answer = std::make_shared<Answer<std::optional<int>>>();
    // The validator runs when save is clicked. A value closes the dialog and becomes the answer;
    // nullopt refuses the save and leaves it open. `fields` is captured by reference and has to
    // live until the answer is in.
    auto running = collect(DialogPanel::askValidated<int>(window.overlay, dialog, save,
                                                          [&fields, required]() -> std::optional<int> {
                                                              bool ok = true;
                                                              // The loop does not stop at the first blank field,
                                                              // so one click marks all that are blank and clears
                                                              // the error on those filled since.
                                                              for (int i : required) {
                                                                  const bool blank = fields[i]->text().isEmpty();
                                                                  fields[i]->setError(blank ? std::optional<QString>(
                                                                                          QStringLiteral("Required"))
                                                                                            : std::nullopt);
                                                                  ok = ok && !blank;
                                                              }
                                                              return ok ? std::optional<int>(1) : std::nullopt;
                                                          }),
                           answer);
    // Lets the layout settle first; the scroll bar has no usable range before that.
    QCoreApplication::processEvents();
    QScrollBar* bar = dialog->bodyArea()->verticalScrollBar();
    // If the whole form fitted, the fields would be in view without scrolling and the checks below
    // would prove nothing.
    ASSERT_GT(bar->maximum(), 0);
    QWidget* viewport = dialog->bodyArea()->viewport();
    // The whole field has to lie inside the viewport: one cut off by a single pixel counts as out
    // of view.
    auto inView = [viewport](QWidget* field) {
        const QRect at(field->mapTo(viewport, QPoint(0, 0)), field->size());
        return viewport->rect().contains(at);
    };
    // Field 8 was filled first (focus there), field 2 is out of sight.
    fields[8]->setText(QStringLiteral("x"));
    fields[8]->lineEdit()->setFocus();
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
    ASSERT_FALSE(inView(fields[2]));
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_FALSE(answer->done);
    // Asks the window for its focus widget instead of calling hasFocus(), which would also need
    // the window to be active.
    EXPECT_EQ(dialog->window()->focusWidget(), fields[2]->lineEdit());
    EXPECT_TRUE(inView(fields[2]));

    // Then the one below, scrolled up to from the top.
    fields[2]->setText(QStringLiteral("x"));
    fields[8]->setText(QString());
    bar->setValue(0);
    // Field 0 is still blank and in error here, above field 8, and is passed over again because it
    // is hidden.
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(dialog->window()->focusWidget(), fields[8]->lineEdit());
    EXPECT_TRUE(inView(fields[8]));
    EXPECT_FALSE(answer->done);

    fields[8]->setText(QStringLiteral("x"));
    // Being hidden spares field 0 the focus, not the validation: while it is blank the save is
    // refused.
    fields[0]->setText(QStringLiteral("x"));
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_EVENTUALLY(answer->done);
    EXPECT_EQ(answer->value, 1);
}

TEST(LoadStateStack, ShowsOneOfLoadingEmptyAndContent)
{
    auto* content = new QLabel(QStringLiteral("rows"));
    LoadStateStack stack(content, QStringLiteral("No bowlers yet."));
    stack.resize(400, 300);
    stack.show();
    // Loading is the state it starts in, before any call.
    EXPECT_EQ(stack.state(), LoadStateStack::State::loading);
    EXPECT_TRUE(stack.spinner()->isVisible());
    EXPECT_FALSE(content->isVisible());

    // The flag says whether there is anything to show: false leads to the empty state with the
    // constructor's text, true to the content.
    stack.showLoaded(false);
    EXPECT_TRUE(stack.emptyState()->isVisible());
    EXPECT_EQ(stack.emptyState()->messageLabel()->text(), QStringLiteral("No bowlers yet."));
    stack.showEmpty(QStringLiteral("No bowlers match."));
    EXPECT_EQ(stack.emptyState()->messageLabel()->text(), QStringLiteral("No bowlers match."));

    // The content keeps its state across a reload.
    stack.showLoaded(true);
    EXPECT_TRUE(content->isVisible());
    content->setFocus();
    stack.showLoading();
    // isHidden() asks only whether the spinner itself was hidden, which is less than isVisible(),
    // where the parents count too.
    EXPECT_FALSE(stack.spinner()->isHidden());
    stack.showContent();
    // Still the same widget after the reload: the stack switches pages and does not rebuild the
    // content.
    EXPECT_EQ(stack.content(), content);
    EXPECT_FALSE(stack.emptyState()->isVisible());
}
