#pragma once
// One place for a view that loads: a spinner while loading, the empty
// state when there is nothing to show, otherwise the content. Only one of
// the three shows; switching keeps each built (the content's scroll
// position and focus survive a reload).
#include <QWidget>
#include <functional>

class QStackedLayout;

namespace velmora {

class BusySpinner;
class EmptyState;

class LoadStateStack : public QWidget {
    Q_OBJECT
public:
    enum class State { loading, empty, content };

    // The stack owns `content`; `emptyAction` (optional) sits under the
    // empty message.
    LoadStateStack(QWidget* content, const QString& emptyMessage, QWidget* emptyAction = nullptr,
                   QWidget* parent = nullptr);

    void showLoading();
    void showEmpty();
    void showEmpty(const QString& message);
    void showContent();
    // Content when `hasContent`, otherwise the empty state.
    void showLoaded(bool hasContent) { hasContent ? showContent() : showEmpty(); }

    // Makes the empty state a page of its own, as a detail page whose
    // record is gone shows it: the message alone, centred, handed to
    // `frame`, which gives back the page around it (its app bar above).
    void frameEmptyAsPage(const std::function<QWidget*(QWidget* message)>& frame);

    State state() const { return m_state; }
    QWidget* content() const { return m_content; }
    EmptyState* emptyState() const { return m_empty; }
    BusySpinner* spinner() const { return m_spinner; }

private:
    void switchTo(State state);

    QStackedLayout* m_stack;
    QWidget* m_loading;
    BusySpinner* m_spinner;
    EmptyState* m_empty;
    QWidget* m_emptyPage;
    QWidget* m_content;
    State m_state = State::loading;
};

} // namespace velmora
