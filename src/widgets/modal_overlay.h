#pragma once
// Dialogs and bottom sheets drawn inside the main window, over a dimmed
// page. Each is awaited: the opener gets the value the dialog answers
// with, or the dismiss value when the user presses Esc or clicks outside.
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <qcoro/qcorotask.h>

class QWidget;

namespace velmora {

// bareDialog: a centred dialog whose content draws its own frame (no fill,
// no padding around it).
enum class ModalKind { dialog, bottomSheet, bareDialog };

class ModalLayer;

class ModalOverlay : public QObject {
    Q_OBJECT
public:
    // Layers cover `host` and follow its size.
    explicit ModalOverlay(QWidget* host);
    ~ModalOverlay() override;

    // The overlay of the window that holds `widget` (nullptr when none).
    static ModalOverlay* of(const QWidget* widget);

    // Shows `content` (the overlay owns it from now on) and awaits its answer.
    QCoro::Task<QVariant> show(QWidget* content, ModalKind kind = ModalKind::dialog,
                               QVariant dismissResult = QVariant());

    // A typed answer: the dismiss value, or what the dialog answered.
    template<typename T>
    QCoro::Task<T> ask(QWidget* content, ModalKind kind, T dismissResult)
    {
        QVariant answer = co_await show(content, kind, QVariant::fromValue(dismissResult));
        T value = answer.canConvert<T>() ? answer.value<T>() : dismissResult;
        co_return value;
    }

    // Closes the dialog that holds `widget` with `result`; false when the
    // widget is in no open dialog.
    static bool answer(const QWidget* widget, const QVariant& result);
    // Closes the top dialog with its dismiss value, as Esc does.
    bool dismissTop();

    int openCount() const { return int(m_layers.size()); }
    QWidget* topContent() const;
    QWidget* topPanel() const;
    QWidget* host() const { return m_host; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class ModalLayer;
    void layerClosed(ModalLayer* layer);

    QPointer<QWidget> m_host;
    QList<QPointer<ModalLayer>> m_layers;
};

} // namespace velmora
