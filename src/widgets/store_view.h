#pragma once
// The base of every view that shows store state. A view builds its widgets
// once and updates them in refresh(); refreshes asked for within one turn
// of the event loop run once, after it. Because nothing is rebuilt, typed
// text, the caret, focus, scroll positions and open dialogs stay as they
// are across store changes.
#include <QWidget>

#include "widgets/view_context.h"

class QLineEdit;
class QPlainTextEdit;

namespace velmora {

class StoreView : public QWidget {
    Q_OBJECT
public:
    explicit StoreView(ViewContext context, QWidget* parent = nullptr);

    const ViewContext& context() const { return m_context; }
    const AppLocalizations& l10n() const { return m_context.l10n(); }

    // Refreshes this view after every `changed()` of `source`.
    template<typename Source>
    void watch(Source* source)
    {
        connect(source, &Source::changed, this, &StoreView::scheduleRefresh, Qt::UniqueConnection);
    }

    // Asks for one refresh at the next turn of the event loop. A page that
    // lies under another page of a shown window refreshes when it shows again.
    void scheduleRefresh();
    bool isRefreshScheduled() const { return m_scheduled; }
    int refreshCount() const { return m_refreshCount; }

    // Sets a field's text only when it differs and the user is not typing
    // in it, so a refresh never moves the caret or undoes typing.
    static void syncText(QLineEdit* field, const QString& text);
    static void syncText(QPlainTextEdit* field, const QString& text);

protected:
    // Updates the widgets from the store; starts no asynchronous work.
    virtual void refresh() {}
    void showEvent(QShowEvent* event) override;

private:
    void runRefresh();

    ViewContext m_context;
    bool m_scheduled = false;
    bool m_stale = false;
    int m_refreshCount = 0;
};

} // namespace velmora
