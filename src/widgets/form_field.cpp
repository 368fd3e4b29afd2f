/*
 * Stacks a label, a line edit and a support line, and switches that last line between helper and
 * error. setError() is the one place the error changes: the owner calls it directly, and the text
 * handler calls it with the live check's result while an error shows. Colours follow from the
 * stored error in restyle(), which also runs for the theme.
 */
#include "widgets/form_field.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <optional>

#include "theme/theme_host.h"
#include "widgets/text_views.h"
#include "widgets/theme_follow.h"

namespace velmora {

// The initialisers read m_options, not the moved-from `options`, so m_options must stay declared
// before the three widgets. These start without a parent and get this one through the column
// layout.
FormField::FormField(Options options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_label(new QLabel(m_options.label)),
      m_edit(new QLineEdit(m_options.text)), m_support(new QLabel(m_options.helper))
{
    setObjectName(QStringLiteral("formField"));
    m_label->setObjectName(QStringLiteral("formFieldLabel"));
    m_label->setTextFormat(Qt::PlainText);
    m_support->setObjectName(QStringLiteral("formFieldSupport"));
    m_support->setTextFormat(Qt::PlainText);
    m_support->setWordWrap(true);
    m_support->setVisible(!m_options.helper.isEmpty());
    m_edit->setAccessibleName(m_options.label);
    if (m_options.digitsOnly) {
        m_edit->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhNoPredictiveText);
        // The input hints only steer on-screen keyboards; the validator is what turns away other
        // typed characters. The pattern also accepts an empty field.
        m_edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_edit));
    }
    if (m_options.obscured) {
        m_edit->setEchoMode(QLineEdit::Password);
        // Added to the hints already set, so a field that is both digits-only and obscured keeps
        // its digit keyboard.
        m_edit->setInputMethodHints(m_edit->inputMethodHints() | Qt::ImhSensitiveData);
    }
    if (m_options.width > 0)
        setFixedWidth(m_options.width);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(m_label);
    column->addWidget(m_edit);
    column->addWidget(m_support);
    // textChanged also fires for setText(), so text set by the program clears or updates a shown
    // error too.
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_error && m_check)
            setError(m_check(text));
    });
    followTheme(this, [this] { restyle(); });
}

void FormField::setLiveCheck(Check check)
{
    m_check = std::move(check);
}

FormField::Check FormField::required(const QString& message)
{
    // The message is captured by value, so the check can outlive the caller's string. Trimming
    // serves the test only: "  " fails, " a" passes and stays untrimmed in the field.
    return [message](const QString& text) -> std::optional<QString> {
        if (text.trimmed().isEmpty())
            return message;
        return std::nullopt;
    };
}

QString FormField::text() const
{
    return m_edit->text();
}

void FormField::setText(const QString& text)
{
    m_edit->setText(text);
}

void FormField::setError(const std::optional<QString>& message)
{
    // While the live check gives the same message on each keystroke, nothing is restyled.
    if (message == m_error)
        return;
    m_error = message;
    m_support->setText(message.value_or(m_options.helper));
    m_support->setVisible(!m_support->text().isEmpty());
    restyle();
}

void FormField::restyle()
{
    const AppTheme& t = appTheme();
    applyTextStyle(m_label, t.text.labelLarge.withColor(m_error ? t.role(&MaterialScheme::error)
                                                                : t.role(&MaterialScheme::onSurfaceVariant)));
    applyTextStyle(m_support, t.text.bodySmall.withColor(m_error ? t.role(&MaterialScheme::error)
                                                                 : t.role(&MaterialScheme::onSurfaceVariant)));
    // 8226 is U+2022, the bullet.
    if (m_options.obscured)
        m_edit->setStyleSheet(QStringLiteral("lineedit-password-character: 8226;"));
}

} // namespace velmora
