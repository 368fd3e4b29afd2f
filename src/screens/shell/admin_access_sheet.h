#pragma once
// The scorer tablet's admin access: the padlock of the page frame either
// locks an unlocked tablet again, or asks for the admin PIN and unlocks the
// tablet's own settings pages.
#include <QPointer>
#include <QWidget>
#include <memory>

#include <qcoro/qcorotask.h>

#include "widgets/view_context.h"

class QLabel;
class QLineEdit;

namespace velmora {

// The PIN dialog's content. Answers true once the store accepts the PIN;
// a wrong PIN keeps it open with the store's error text. Every check counts
// toward the store's wrong-PIN lockout.
class AdminPinDialog : public QWidget {
    Q_OBJECT
public:
    AdminPinDialog(const ViewContext& context, std::shared_ptr<QString> typedPin, QWidget* parent = nullptr);

    QLineEdit* pinField() const { return m_field; }
    QLabel* errorLabel() const { return m_error; }
    bool isErrorShown() const;

private:
    void submit();

    ViewContext m_context;
    std::shared_ptr<QString> m_pin;
    QLineEdit* m_field;
    QLabel* m_error;
};

// Locks an unlocked tablet and leaves only the home page; otherwise shows
// the PIN dialog and, on the right PIN, unlocks the tablet, pushes its
// device page and announces it.
QCoro::Task<> showAdminAccessSheet(ViewContext context);

} // namespace velmora
