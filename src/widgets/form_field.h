#pragma once
// A labelled one-line text field with a helper line under it that an error
// message replaces while the field's check fails. The owner runs the
// checks (a form may test one field against another) and sets the error.
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

namespace velmora {

class FormField : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString label;
        QString helper; // under the field while no error shows; none when empty
        QString text;   // the field's first text
        bool digitsOnly = false;
        bool obscured = false;
        int width = 0; // the field's width; 0 lets the layout decide
    };

    explicit FormField(Options options, QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return m_edit; }
    QString text() const;
    void setText(const QString& text);

    using Check = std::function<std::optional<QString>(const QString& text)>;

    // Shows the message in place of the helper, or takes it away.
    void setError(const std::optional<QString>& message);
    // While an error shows, every change of the text runs `check` again, so
    // the error goes as soon as the field is valid. No error shows before
    // the owner's own check (a Save) set one.
    void setLiveCheck(Check check);
    // The check of a field that must not be blank.
    static Check required(const QString& message);
    std::optional<QString> error() const { return m_error; }
    QLabel* labelText() const { return m_label; }
    // The helper or the error, whichever shows.
    QLabel* supportText() const { return m_support; }

private:
    void restyle();

    Options m_options;
    std::optional<QString> m_error;
    Check m_check;
    QLabel* m_label;
    QLineEdit* m_edit;
    QLabel* m_support;
};

} // namespace velmora
