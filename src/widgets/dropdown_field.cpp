/*
 * Keeps a combo box whose rows run parallel to a list of label and value pairs, and translates
 * between row and value both ways. Setting items or a value from code blocks the combo's signals,
 * while a user's pick arrives as activated and leaves as `chosen` with the row's value. choose()
 * sends a pick made by code down that same path.
 */
#include "widgets/dropdown_field.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "theme/theme_host.h"
#include "widgets/text_views.h"
#include "widgets/theme_follow.h"
#include "widgets/wheel_guard.h"

namespace velmora {

namespace {

// The open list stays inside the window: the style sizes it to the screen,
// so in a window lower than the screen (a tablet's 1024 x 600) a long list
// ran past the window's bottom edge. It is moved and cut to the window's
// height instead, and scrolls.
class WindowBoundComboBox : public QComboBox {
public:
    // The base class has to open the popup first, because only then does it have a geometry to
    // correct. In a window spanning y 0 to 599, a list 500 px high opened at y 300 moves up to y
    // 100; one 900 px high is cut to 600 and starts at 0.
    void showPopup() override
    {
        QComboBox::showPopup();
        QWidget* popup = view() ? view()->window() : nullptr;
        if (!popup || popup == window() || !popup->isVisible())
            return;
        const QRect bounds(window()->mapToGlobal(QPoint(0, 0)), window()->size());
        QRect shown = popup->geometry();
        if (bounds.contains(shown))
            return;
        // The size is cut before anything moves: a rectangle no larger than the window fits after
        // one move per axis, while a larger one would be pushed out at the opposite edge.
        shown.setHeight(std::min(shown.height(), bounds.height()));
        shown.setWidth(std::min(shown.width(), bounds.width()));
        if (shown.bottom() > bounds.bottom())
            shown.moveBottom(bounds.bottom());
        if (shown.top() < bounds.top())
            shown.moveTop(bounds.top());
        if (shown.right() > bounds.right())
            shown.moveRight(bounds.right());
        if (shown.left() < bounds.left())
            shown.moveLeft(bounds.left());
        popup->setGeometry(shown);
        // The smaller height may have left the current row out of view.
        view()->scrollTo(view()->currentIndex());
    }
};

} // namespace

DropdownField::DropdownField(const QString& label, QWidget* parent)
    : QWidget(parent), m_label(new QLabel(label)), m_combo(new WindowBoundComboBox), m_helper(new QLabel)
{
    m_label->setObjectName(QStringLiteral("dropdownLabel"));
    m_label->setTextFormat(Qt::PlainText);
    if (label.isEmpty())
        m_label->hide();
    m_helper->setObjectName(QStringLiteral("dropdownHelper"));
    m_helper->setTextFormat(Qt::PlainText);
    m_helper->setWordWrap(true);
    m_helper->hide();
    m_combo->setMinimumHeight(40);
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_combo->setMinimumContentsLength(8);
    m_combo->setAccessibleName(label);
    takeWheelOnlyWhenFocused(m_combo);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(m_label);
    column->addWidget(m_combo);
    column->addWidget(m_helper);
    // QComboBox emits activated for a user's pick, also of the row already shown, but not for
    // setCurrentIndex. That keeps changes made by code from being reported as choices.
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < m_items.size())
            emit chosen(m_items[index].second);
    });
    followTheme(this, [this] { restyle(); });
}

void DropdownField::setLabel(const QString& label)
{
    if (m_label->text() == label)
        return;
    m_label->setText(label);
    m_label->setVisible(!label.isEmpty());
    m_combo->setAccessibleName(label);
}

QString DropdownField::label() const
{
    return m_label->text();
}

// The selection is kept by value, not by row, so it survives a new order; when its value is gone,
// nothing is selected.
void DropdownField::setItems(const QList<Item>& items)
{
    if (items == m_items)
        return;
    // Read before m_items changes, because value() looks the combo's row up in that list.
    const std::optional<QString> kept = value();
    const QSignalBlocker blocker(m_combo);
    m_items = items;
    m_combo->clear();
    for (const Item& item : items)
        m_combo->addItem(item.first, item.second);
    // Always needed: filling an empty combo selects its first row by itself, and this restores the
    // former value or clears the selection.
    setValue(kept);
}

// With values a and b, asking for c selects a. An empty list has no first item, so the value is
// passed on as it is and selects nothing.
void DropdownField::setItems(const QList<Item>& items, const QString& value)
{
    setItems(items);
    const bool found = std::any_of(items.begin(), items.end(), [&](const Item& item) { return item.second == value; });
    setValue(found || items.isEmpty() ? std::optional<QString>(value) : std::optional<QString>(items.first().second));
}

QStringList DropdownField::itemLabels() const
{
    QStringList labels;
    for (const Item& item : m_items)
        labels << item.first;
    return labels;
}

// The first of several items with the same value wins. None, or a value no item has, gives -1,
// which clears the box.
void DropdownField::setValue(const std::optional<QString>& value)
{
    int index = -1;
    if (value)
        for (qsizetype i = 0; i < m_items.size(); ++i)
            if (m_items[i].second == *value) {
                index = int(i);
                break;
            }
    if (m_combo->currentIndex() != index) {
        const QSignalBlocker blocker(m_combo);
        m_combo->setCurrentIndex(index);
    }
}

std::optional<QString> DropdownField::value() const
{
    const int index = m_combo->currentIndex();
    if (index < 0 || index >= m_items.size())
        return std::nullopt;
    return m_items[index].second;
}

// Presence decides, not content: a helper holding an empty string still shows its line.
void DropdownField::setHelper(const std::optional<QString>& helper)
{
    m_helper->setText(helper.value_or(QString()));
    m_helper->setVisible(helper.has_value());
}

bool DropdownField::choose(const QString& value)
{
    if (!isEnabled())
        return false;
    for (qsizetype i = 0; i < m_items.size(); ++i)
        if (m_items[i].second == value) {
            m_combo->setCurrentIndex(int(i));
            // Emitted by hand because setCurrentIndex does not do it; the constructor's handler
            // then emits `chosen`.
            emit m_combo->activated(int(i));
            return true;
        }
    return false;
}

void DropdownField::restyle()
{
    const AppTheme& t = appTheme();
    applyTextStyle(m_label, t.text.labelLarge.withColor(t.role(&MaterialScheme::onSurfaceVariant)));
    applyTextStyle(m_helper, t.text.bodySmall.withColor(t.role(&MaterialScheme::onSurfaceVariant)));
}

} // namespace velmora
