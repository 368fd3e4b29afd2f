/*
 * Builds modal dialogs from a fixed title, a scrolling body and a row of actions, and asks two
 * ready-made questions with them, yes or no and one of several, as coroutines. A click on an
 * answer button or choice row passes its result and the panel to ModalOverlay::answer, and the
 * coroutine waiting on the overlay continues with it. The scroll area filters the events of its
 * viewport and of the widgets registered with it: a change in the content gives the dialog a new
 * height, and a vertical drag scrolls instead of clicking.
 */
#include "widgets/dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>
#include <optional>

#include "theme/theme_host.h"
#include "widgets/app_buttons.h"
#include "widgets/form_field.h"
#include "widgets/modal_overlay.h"
#include "widgets/text_views.h"
#include "widgets/theme_follow.h"

namespace velmora {

namespace {

// However low the window, this much of a dialog's body stays in view.
constexpr int kMinBodyHeight = 72;
// Room kept around a field that focus scrolls into view.
constexpr int kFocusMargin = 16;
// How far a press moves before it is a drag and no longer a tap.
constexpr int kDragStart = 12;

// One row of a choose dialog: the label, an optional detail line, and a
// check on the current choice.
class ChoiceRow : public QAbstractButton {
public:
    // The child labels show the texts and paintEvent draws only the backgrounds. Labels and check
    // let mouse events through, so a press anywhere on the row lands on the button itself.
    ChoiceRow(const ChoiceOption& option, bool current) : m_current(current)
    {
        setText(option.label);
        setAccessibleName(option.label);
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint the row when the pointer enters or leaves; the underMouse() tint in
        // paintEvent depends on it.
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::StrongFocus);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(12);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* label = new QLabel(option.label);
        // Plain text keeps Qt from reading markup into a label that happens to contain tags.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(label);
        QLabel* detail = nullptr;
        if (!option.detail.isEmpty()) {
            detail = new QLabel(option.detail);
            detail->setTextFormat(Qt::PlainText);
            detail->setWordWrap(true);
            detail->setAttribute(Qt::WA_TransparentForMouseEvents);
            texts->addWidget(detail);
        }
        row->addLayout(texts, 1);
        if (current) {
            auto* check = new MaterialIconView(MaterialIcon::checkCircle, 20, appTheme().primary);
            check->setObjectName(QStringLiteral("currentChoice"));
            check->setAttribute(Qt::WA_TransparentForMouseEvents);
            row->addWidget(check, 0, Qt::AlignVCenter);
        }
        followTheme(this, [label, detail] {
            const AppTheme& t = appTheme();
            applyTextStyle(label, t.text.bodyLarge);
            if (detail)
                applyTextStyle(detail, t.text.bodySmall.withColor(t.role(&MaterialScheme::onSurfaceVariant)));
        });
    }

    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }
    // Both labels wrap, so a narrower row is a taller one. The list's layout has to ask for the
    // height at the real width or wrapped lines would be cut off.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return layout()->totalHeightForWidth(width); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const AppTheme& t = appTheme();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        if (m_current)
            p.setBrush(withOpacity(t.role(&MaterialScheme::primaryContainer), 0.45));
        else
            p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()), 12, 12);
        // Laid over the fill of the current choice, not in place of it, so a current row still
        // shows hover, focus and press.
        if (isDown() || underMouse() || hasFocus()) {
            p.setBrush(withOpacity(t.role(&MaterialScheme::onSurface), isDown() ? 0.12 : 0.08));
            p.drawRoundedRect(QRectF(rect()), 12, 12);
        }
    }

private:
    bool m_current;
};

} // namespace

// The area is wider than its content by one scroll bar: a 420 px column with a 14 px bar makes it
// 434 px. The bar can then come and go without covering the content or wrapping its texts anew.
DialogScrollArea::DialogScrollArea(QWidget* content, int contentWidth, QWidget* parent)
    : QScrollArea(parent), m_contentWidth(contentWidth)
{
    setFrameShape(QFrame::NoFrame);
    // Tab goes to the fields, not to the area around them.
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    viewport()->setAutoFillBackground(false);
    // Fields keep their natural height; the area scrolls instead.
    content->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    content->setFixedWidth(contentWidth);
    // The area owns the content from here on.
    setWidget(content);
    content->setAutoFillBackground(false); // setWidget turned it on
    setFixedWidth(contentWidth + gutterWidth());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // When the content's size hint changes, Qt posts a LayoutRequest to its parent, the viewport;
    // eventFilter picks it up there.
    viewport()->installEventFilter(this);
    dragScrollsOver(content);
    // A field reached with Tab, or focused by code, comes into view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // The signal covers the whole application, and `now` is null when no widget has the focus,
        // so only widgets inside this content count.
        if (now && widget() && widget()->isAncestorOf(now))
            reveal(now, kFocusMargin);
    });
}

// Works in content coordinates, with the margin added above and below. In a view 200 px high at
// value 0, a child at y 250, 60 px high, with margin 16 spans 234 to 326, so the bar moves to 126.
// The bar itself limits values to its range.
void DialogScrollArea::reveal(const QWidget* child, int margin)
{
    if (!child || !widget() || !widget()->isAncestorOf(child))
        return;
    QScrollBar* bar = verticalScrollBar();
    const int top = child->mapTo(widget(), QPoint(0, 0)).y() - margin;
    const int bottom = top + child->height() + 2 * margin;
    const int shown = viewport()->height();
    if (bottom > bar->value() + shown)
        bar->setValue(bottom - shown);
    // Tested last and against the value just set: for a child taller than the view the two moves
    // conflict, and this one wins, which leaves its top in sight.
    if (top < bar->value())
        bar->setValue(top);
}

// A button accepts its own mouse presses, so they never travel up to the content. Each such child
// must be registered here for a drag that begins on it to scroll.
void DialogScrollArea::dragScrollsOver(QWidget* widget)
{
    if (widget)
        widget->installEventFilter(this);
}

int DialogScrollArea::gutterWidth()
{
    // Measured on a bar of the application's style.
    const QScrollBar bar(Qt::Vertical);
    return bar.sizeHint().width();
}

// Wrapped texts make the height depend on the width, so the layout is asked at the fixed content
// width and not at whatever width the content has at the moment. Content without a layout gives
// its plain size hint.
int DialogScrollArea::naturalHeight() const
{
    const QWidget* content = widget();
    if (!content)
        return 0;
    if (const QLayout* layout = content->layout())
        return layout->hasHeightForWidth() ? layout->totalHeightForWidth(m_contentWidth)
                                           : layout->totalSizeHint().height();
    return content->sizeHint().height();
}

QSize DialogScrollArea::sizeHint() const
{
    // minimumWidth() is the fixed width set in the constructor, gutter included.
    return {minimumWidth(), naturalHeight() + 2 * frameWidth()};
}

QSize DialogScrollArea::minimumSizeHint() const
{
    // Short content is never padded up to the limit: a natural height of 40 gives a minimum of 40,
    // one of 500 gives 72.
    return {minimumWidth(), std::min(naturalHeight(), kMinBodyHeight) + 2 * frameWidth()};
}

// A press notes where it began and the bar's value, a move of kDragStart or more turns it into a
// drag, and the release ends it. Returning true keeps the event from the watched widget; until a
// drag starts, events pass through and a tap clicks as usual.
bool DialogScrollArea::eventFilter(QObject* watched, QEvent* event)
{
    // The content grew or shrank (a field shown, an error line): the dialog
    // around it takes the new height.
    if (watched == viewport() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    // The viewport is left out, as it is watched for layout requests only. The widget check makes
    // the casts to QWidget below valid.
    if (watched != viewport() && watched->isWidgetType()) {
        QScrollBar* bar = verticalScrollBar();
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* press = static_cast<QMouseEvent*>(event);
            m_dragging = false;
            // Cleared for every mouse button, so a right press cannot leave an older start point
            // for later moves to measure from.
            m_pressAt.reset();
            if (press->button() == Qt::LeftButton) {
                m_pressAt = static_cast<QWidget*>(watched)->mapTo(this, press->position().toPoint());
                m_pressValue = bar->value();
            }
            break;
        }
        case QEvent::MouseMove: {
            auto* move = static_cast<QMouseEvent*>(event);
            if (!m_pressAt || !(move->buttons() & Qt::LeftButton))
                break;
            // Measured on the area, which stays put while the content moves.
            const int dy = static_cast<QWidget*>(watched)->mapTo(this, move->position().toPoint()).y() - m_pressAt->y();
            // 11 px is still a tap, 12 px starts the drag. A maximum of 0 means that everything
            // fits; there is nothing to scroll, so the press remains a click however far it moves.
            if (!m_dragging && std::abs(dy) >= kDragStart && bar->maximum() > 0) {
                m_dragging = true;
                // The button under the finger lets go: the drag clicks nothing.
                if (auto* button = qobject_cast<QAbstractButton*>(watched))
                    button->setDown(false);
            }
            if (m_dragging) {
                // Counted from the value at the press, not from the last move, so no error adds
                // up. With 100 at the press and the finger 30 px higher, dy is -30 and the bar
                // goes to 130.
                bar->setValue(m_pressValue - dy);
                // A button that saw this move would go down again while the pointer is over it.
                return true;
            }
            break;
        }
        case QEvent::MouseButtonRelease: {
            // Remembered before the state is reset, since the reset has to happen for a tap as
            // well.
            const bool dragged = m_dragging;
            m_dragging = false;
            m_pressAt.reset();
            if (dragged) {
                if (auto* button = qobject_cast<QAbstractButton*>(watched))
                    button->setDown(false);
                // The button never sees the release, and without it emits no clicked().
                return true;
            }
            break;
        }
        default: break;
        }
    }
    // QScrollArea's own filter has to run too: it follows the content's resizing and adjusts the
    // scroll bars.
    return QScrollArea::eventFilter(watched, event);
}

// Title and body layout are created without a parent and get their owners further down, when the
// column and the content widget take them in.
DialogPanel::DialogPanel(const QString& title, int width, QWidget* parent)
    : QWidget(parent), m_width(width), m_title(new QLabel(title)), m_body(new QVBoxLayout), m_actions(new QHBoxLayout)
{
    setObjectName(QStringLiteral("dialogPanel"));
    m_title->setObjectName(QStringLiteral("dialogTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_title->setFixedWidth(width);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_title);
    column->addSpacing(16);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("dialogBodyContent"));
    // m_body becomes the layout of the scrolled widget, so whatever is added through body() counts
    // in the area's naturalHeight().
    content->setLayout(m_body);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(12);
    m_bodyArea = new DialogScrollArea(content, width);
    m_bodyArea->setObjectName(QStringLiteral("dialogBody"));
    // The only stretching item in the column: spare height goes to the body, while title and
    // actions keep theirs.
    column->addWidget(m_bodyArea, 1, Qt::AlignLeft);
    column->addSpacing(20);
    m_actions->setContentsMargins(0, 0, 0, 0);
    m_actions->setSpacing(8);
    // The stretch comes first and actions are appended after it, which pushes them to the right.
    m_actions->addStretch(1);
    column->addLayout(m_actions);
    followTheme(this, [this] { applyTextStyle(m_title, appTheme().text.headlineSmall); });
}

QLabel* DialogPanel::addMessage(const QString& text)
{
    auto* label = new QLabel(text);
    label->setObjectName(m_messages++ == 0 ? QStringLiteral("dialogMessage") : QStringLiteral("dialogText"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFixedWidth(m_width);
    followTheme(label, [label] {
        const AppTheme& t = appTheme();
        applyTextStyle(label, t.text.bodyMedium.withColor(t.role(&MaterialScheme::onSurfaceVariant)));
    });
    m_body->addWidget(label);
    return label;
}

// Only places the widget. Unlike addAnswer it connects nothing, so the caller handles the click.
void DialogPanel::addAction(QWidget* action)
{
    m_actions->addWidget(action);
}

AppButton* DialogPanel::addAnswer(const QString& label, const QVariant& result, AppButton::Kind kind,
                                  const QString& objectName)
{
    auto* button = new AppButton(label, kind);
    button->setObjectName(objectName);
    // The lambda holds its own copy of the result, and with the panel as context the connection
    // ends when the panel is destroyed.
    connect(button, &QAbstractButton::clicked, this, [this, result] { ModalOverlay::answer(this, result); });
    addAction(button);
    return button;
}

// Compares positions because findChildren follows the object tree, which need not match the order
// on screen. Hidden fields are passed over, as their error could not be seen.
bool DialogPanel::focusFirstError()
{
    QWidget* content = m_bodyArea->widget();
    if (!content)
        return false;
    // The error lines just shown change the fields' heights and the
    // dialog's: lay everything out before measuring where the field is.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    FormField* first = nullptr;
    int firstTop = 0;
    for (FormField* field : content->findChildren<FormField*>()) {
        if (!field->error() || !field->isVisibleTo(content))
            continue;
        const int top = field->mapTo(content, QPoint(0, 0)).y();
        // Strictly less, so of two fields at the same height the one found first stays.
        if (!first || top < firstTop) {
            first = field;
            firstTop = top;
        }
    }
    if (!first)
        return false;
    first->lineEdit()->setFocus(Qt::OtherFocusReason);
    // The whole field (label, box and error line), also when it had the
    // focus already.
    m_bodyArea->reveal(first, kFocusMargin);
    return true;
}

// The options are taken by value, since the coroutine can outlive the caller's argument while it
// waits. Without an overlay it answers before any widget is created.
QCoro::Task<bool> confirm(ModalOverlay* overlay, ConfirmOptions options)
{
    if (!overlay)
        co_return false;
    auto* dialog = new DialogPanel(options.title, options.width);
    dialog->setObjectName(QStringLiteral("confirmDialog"));
    if (!options.message.isEmpty())
        dialog->addMessage(options.message);
    dialog->addAnswer(options.cancelLabel, false, AppButton::Kind::text, QStringLiteral("cancelButton"));
    dialog->addAnswer(options.confirmLabel, true, AppButton::Kind::filled, QStringLiteral("confirmButton"));
    const bool answer = co_await overlay->ask<bool>(dialog, ModalKind::dialog, false);
    co_return answer;
}

// Uses show with a QVariant rather than ask<int>, so that no choice stays distinct from index 0.
QCoro::Task<std::optional<int>> choose(ModalOverlay* overlay, ChooseOptions options)
{
    if (!overlay || options.choices.isEmpty())
        co_return std::nullopt;
    auto* dialog = new DialogPanel(options.title, options.width);
    dialog->setObjectName(QStringLiteral("chooseDialog"));
    if (!options.message.isEmpty())
        dialog->addMessage(options.message);
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("choices"));
    list->setFixedWidth(options.width);
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    for (qsizetype i = 0; i < options.choices.size(); ++i) {
        // An empty `current` compares unequal to every index, so no row gets the check.
        auto* row = new ChoiceRow(options.choices.at(i), options.current == int(i));
        row->setObjectName(QStringLiteral("choice%1").arg(i));
        QObject::connect(row, &QAbstractButton::clicked, dialog,
                         [dialog, i] { ModalOverlay::answer(dialog, QVariant::fromValue(int(i))); });
        rows->addWidget(row);
    }
    dialog->body()->addWidget(list);
    if (!options.cancelLabel.isEmpty())
        dialog->addAnswer(options.cancelLabel, QVariant(), AppButton::Kind::text, QStringLiteral("cancelButton"));
    const QVariant answer = co_await overlay->show(dialog, ModalKind::dialog, QVariant());
    // Validity decides, not the number: the first row answers a valid 0, while the cancel button
    // sends an invalid QVariant.
    if (!answer.isValid())
        co_return std::nullopt;
    co_return answer.toInt();
}

} // namespace velmora
