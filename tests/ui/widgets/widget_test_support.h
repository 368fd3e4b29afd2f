#pragma once
// A shown window with a modal overlay, and the answer of an awaited dialog
// collected as it arrives.
#include <QWidget>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "widgets/modal_overlay.h"

namespace velmora::testing {

struct OverlayWindow {
    OverlayWindow(QSize size = {900, 700})
    {
        window.resize(size);
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.show();
        overlay = new ModalOverlay(&window);
    }
    QWidget* content() const { return overlay->topContent(); }
    template<typename T>
    T* find(const char* name) const
    {
        return content() ? content()->findChild<T*>(QLatin1String(name)) : nullptr;
    }
    // A press on the dimmed page outside the dialog.
    void clickOutside() const;

    QWidget window;
    ModalOverlay* overlay = nullptr;
};

template<typename T>
struct Answer {
    bool done = false;
    T value{};
};

// Starts `task` and records its value in `answer` when it ends.
template<typename T>
QCoro::Task<> collect(QCoro::Task<T> task, std::shared_ptr<Answer<T>> answer)
{
    T value = co_await std::move(task);
    answer->value = value;
    answer->done = true;
}

} // namespace velmora::testing
