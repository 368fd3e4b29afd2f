#include "widgets/dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include "theme/theme_host.h"
#include "widgets/app_buttons.h"
#include "widgets/common_views.h"
#include "widgets/modal_overlay.h"
#include "widgets/theme_follow.h"

namespace velmora {

namespace {

// One row of a choose dialog: the label, an optional detail line, and a
// check on the current choice.
class ChoiceRow : public QAbstractButton {
public:
    ChoiceRow(const ChoiceOption& option, bool current) : m_current(current)
    {
        setText(option.label);
        setAccessibleName(option.label);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::StrongFocus);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(12);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* label = new QLabel(option.label);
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
        if (isDown() || underMouse() || hasFocus()) {
            p.setBrush(withOpacity(t.role(&MaterialScheme::onSurface), isDown() ? 0.12 : 0.08));
            p.drawRoundedRect(QRectF(rect()), 12, 12);
        }
    }

private:
    bool m_current;
};

} // namespace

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
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(12);
    column->addLayout(m_body);
    column->addSpacing(20);
    m_actions->setContentsMargins(0, 0, 0, 0);
    m_actions->setSpacing(8);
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

void DialogPanel::addAction(QWidget* action) { m_actions->addWidget(action); }

AppButton* DialogPanel::addAnswer(const QString& label, const QVariant& result, AppButton::Kind kind, const QString& objectName)
{
    auto* button = new AppButton(label, kind);
    button->setObjectName(objectName);
    connect(button, &QAbstractButton::clicked, this, [this, result] { ModalOverlay::answer(this, result); });
    addAction(button);
    return button;
}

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
    if (!answer.isValid())
        co_return std::nullopt;
    co_return answer.toInt();
}

} // namespace velmora
