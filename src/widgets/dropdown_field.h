#pragma once
// The drop-down of the forms: a label over the box (none while empty) and
// an optional helper line under it. Its items are (label, value) pairs; a
// value of none shows no item. Setting the same items again changes
// nothing, so an open popup survives a refresh. `chosen` reports only the
// user's choices, the same item chosen again included.
#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>
#include <optional>

class QComboBox;
class QLabel;

namespace velmora {

class DropdownField : public QWidget {
    Q_OBJECT
public:
    using Item = QPair<QString, QString>; // label, value

    explicit DropdownField(const QString& label = {}, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    QString label() const;
    void setItems(const QList<Item>& items);
    // Sets the items and selects `value`, or the first item when none has it.
    void setItems(const QList<Item>& items, const QString& value);
    const QList<Item>& items() const { return m_items; }
    QStringList itemLabels() const;
    void setValue(const std::optional<QString>& value);
    std::optional<QString> value() const;
    // Shown under the field when given.
    void setHelper(const std::optional<QString>& helper);
    QLabel* helperLabel() const { return m_helper; }
    QComboBox* comboBox() const { return m_combo; }
    // Picks the item of `value` as a user would; false when there is none
    // or the field is disabled.
    bool choose(const QString& value);

signals:
    void chosen(const QString& value);

private:
    void restyle();

    QLabel* m_label;
    QComboBox* m_combo;
    QLabel* m_helper;
    QList<Item> m_items;
};

} // namespace velmora
