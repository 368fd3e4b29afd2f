#include "widgets/modal_overlay.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>

#include "widgets/pending_result.h"

#include <utility>

namespace velmora {

namespace {
constexpr int kDialogMargin = 40;
// A bare dialog (the score pad) keeps this close to the window's edges.
constexpr int kBareInsetX = 24;
constexpr int kBareInsetY = 18;
constexpr int kDialogMinWidth = 280;
constexpr int kSheetMaxWidth = 640;
constexpr QColor kScrim(0, 0, 0, 138); // black at 54 %
} // namespace

// One open dialog: a dimmed layer over the whole host with the panel on it.
class ModalLayer : public QWidget {
public:
    ModalLayer(ModalOverlay* overlay, QWidget* content, ModalKind kind, QVariant dismissResult)
        : QWidget(overlay->host()), m_overlay(overlay), m_kind(kind), m_dismissResult(std::move(dismissResult)),
          m_previousFocus(QApplication::focusWidget())
    {
        setObjectName(QStringLiteral("modalLayer"));
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::StrongFocus);

        m_panel = new QFrame(this);
        m_panel->setObjectName(kind == ModalKind::bottomSheet ? QStringLiteral("modalBottomSheet")
                                                              : QStringLiteral("modalDialog"));
        const bool bare = kind == ModalKind::bareDialog;
        m_panel->setAutoFillBackground(!bare);
        auto* layout = new QVBoxLayout(m_panel);
        if (bare)
            layout->setContentsMargins(0, 0, 0, 0);
        else
            layout->setContentsMargins(24, 24, 24, kind == ModalKind::dialog ? 24 : 32);
        layout->addWidget(content);
        m_content = content;
        // A dialog that grows (an error line under a field) gets the room
        // instead of squeezing its fields.
        m_panel->installEventFilter(this);
        // Sees an Esc before an open list of the dialog does.
        qApp->installEventFilter(this);

        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        escape->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(escape, &QShortcut::activated, this, [this] {
            // The shortcut runs before an open list of the dialog sees the
            // key: Esc then closes the list only, and the next one the dialog.
            // The list may have closed itself on the key already.
            const bool listWasOpen = std::exchange(m_escapeFoundPopup, false);
            if (closeOpenPopup() || listWasOpen) {
                // Focus back on the drop-down, so the next Esc is the dialog's.
                if (m_popupOpener)
                    m_popupOpener->setFocus(Qt::PopupFocusReason);
                return;
            }
            close(m_dismissResult);
        });

        setGeometry(overlay->host()->rect());
        layoutPanel();
        show();
        raise();
        // Focus the first field of the dialog, or the layer so Esc works.
        QWidget* first = m_panel->nextInFocusChain();
        bool focusable = false;
        for (QWidget* w = first; w && w != m_panel && m_panel->isAncestorOf(w); w = w->nextInFocusChain()) {
            if (w->isVisibleTo(m_panel) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
                w->setFocus(Qt::PopupFocusReason);
                focusable = true;
                break;
            }
        }
        if (!focusable)
            setFocus(Qt::PopupFocusReason);
    }

    // A layer destroyed with its window still answers its opener.
    ~ModalLayer() override { m_result.answer(m_dismissResult); }

    QWidget* content() const { return m_content; }
    QWidget* panel() const { return m_panel; }
    const PendingResult<QVariant>& result() const { return m_result; }
    const QVariant& dismissResult() const { return m_dismissResult; }

    void layoutPanel()
    {
        const QRect area = rect();
        QSize hint = m_panel->sizeHint().expandedTo(m_panel->minimumSizeHint());
        if (m_kind != ModalKind::bottomSheet) {
            const bool bare = m_kind == ModalKind::bareDialog;
            const int insetX = bare ? kBareInsetX : kDialogMargin;
            const int insetY = bare ? kBareInsetY : kDialogMargin;
            const int width = std::clamp(hint.width(), std::min(kDialogMinWidth, area.width()),
                                         std::max(0, area.width() - 2 * insetX));
            const int height =
                std::min(m_panel->heightForWidth(width) > 0 ? m_panel->heightForWidth(width) : hint.height(),
                         std::max(0, area.height() - 2 * insetY));
            m_panel->setGeometry(QRect(QPoint(area.center().x() - width / 2 + 1, area.center().y() - height / 2 + 1),
                                       QSize(width, height)));
        } else {
            const int width = std::min(area.width(), kSheetMaxWidth);
            const int height =
                std::min(m_panel->heightForWidth(width) > 0 ? m_panel->heightForWidth(width) : hint.height(),
                         area.height() * 9 / 10);
            m_panel->setGeometry(
                QRect(QPoint((area.width() - width) / 2, area.height() - height), QSize(width, height)));
        }
    }

    void close(const QVariant& value)
    {
        if (m_closed)
            return;
        m_closed = true;
        hide();
        if (m_previousFocus)
            m_previousFocus->setFocus(Qt::PopupFocusReason);
        if (m_overlay)
            m_overlay->layerClosed(this);
        deleteLater();
        m_result.answer(value);
    }

protected:
    // Closes a drop-down list or menu opened from this dialog; false when
    // none is open.
    QWidget* popupOfThisDialog() const
    {
        QWidget* popup = QApplication::activePopupWidget();
        QWidget* opener = popup ? popup->parentWidget() : nullptr;
        return opener && m_panel->isAncestorOf(opener) ? popup : nullptr;
    }

    bool closeOpenPopup()
    {
        QWidget* popup = popupOfThisDialog();
        if (!popup)
            return false;
        QWidget* opener = popup->parentWidget();
        m_popupOpener = opener;
        if (auto* combo = qobject_cast<QComboBox*>(opener))
            combo->hidePopup();
        else
            popup->close();
        return true;
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), kScrim);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        // Presses inside the panel that no child took end here too.
        if (!m_panel->geometry().contains(event->position().toPoint()))
            close(m_dismissResult);
        event->accept();
    }

    void resizeEvent(QResizeEvent*) override { layoutPanel(); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
            && popupOfThisDialog() && !m_escapeFoundPopup) {
            // The list closes on this very key, before the shortcut runs; the
            // note lasts until the key has been handled.
            m_escapeFoundPopup = true;
            m_popupOpener = popupOfThisDialog()->parentWidget();
            QMetaObject::invokeMethod(
                this, [this] { m_escapeFoundPopup = false; }, Qt::QueuedConnection);
        }
        if (watched == m_panel && event->type() == QEvent::LayoutRequest && !m_closed) {
            layoutPanel();
            // Again once the layouts inside have settled on their new sizes.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (!m_closed)
                        layoutPanel();
                },
                Qt::QueuedConnection);
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    QPointer<ModalOverlay> m_overlay;
    ModalKind m_kind;
    QVariant m_dismissResult;
    QPointer<QWidget> m_previousFocus;
    QFrame* m_panel = nullptr;
    QWidget* m_content = nullptr;
    PendingResult<QVariant> m_result;
    bool m_closed = false;
    bool m_escapeFoundPopup = false;
    QPointer<QWidget> m_popupOpener;
};

ModalOverlay::ModalOverlay(QWidget* host) : QObject(host), m_host(host)
{
    setObjectName(QStringLiteral("modalOverlay"));
    host->installEventFilter(this);
}

ModalOverlay::~ModalOverlay() = default;

ModalOverlay* ModalOverlay::of(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (auto* overlay = w->findChild<ModalOverlay*>(QString(), Qt::FindDirectChildrenOnly))
            return overlay;
    return nullptr;
}

QCoro::Task<QVariant> ModalOverlay::show(QWidget* content, ModalKind kind, QVariant dismissResult)
{
    auto* layer = new ModalLayer(this, content, kind, std::move(dismissResult));
    m_layers.append(layer);
    const PendingResult<QVariant> result = layer->result();
    QVariant value = co_await result;
    co_return value;
}

bool ModalOverlay::answer(const QWidget* widget, const QVariant& result)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* layer = dynamic_cast<ModalLayer*>(const_cast<QWidget*>(w))) {
            layer->close(result);
            return true;
        }
    }
    return false;
}

bool ModalOverlay::dismissTop()
{
    if (m_layers.isEmpty() || !m_layers.last())
        return false;
    ModalLayer* layer = m_layers.last();
    layer->close(layer->dismissResult());
    return true;
}

QWidget* ModalOverlay::topContent() const
{
    return m_layers.isEmpty() || !m_layers.last() ? nullptr : m_layers.last()->content();
}

QWidget* ModalOverlay::topPanel() const
{
    return m_layers.isEmpty() || !m_layers.last() ? nullptr : m_layers.last()->panel();
}

void ModalOverlay::layerClosed(ModalLayer* layer)
{
    m_layers.removeAll(layer);
}

bool ModalOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_host && event->type() == QEvent::Resize)
        for (const QPointer<ModalLayer>& layer : m_layers)
            if (layer)
                layer->setGeometry(m_host->rect());
    return QObject::eventFilter(watched, event);
}

} // namespace velmora
