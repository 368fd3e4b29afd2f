#pragma once
// The frame of a screen that shows one view value. Every refresh builds the
// value with the screen's pure builder, skips it when it equals the value
// shown, and hands the old and the new value to the screen's apply(). A
// value with a `found` member that is false shows the page's "not found"
// state instead; the next found value is applied whole again.
//
// A new screen says what it shows and how the widgets follow; the base
// follows the store and does the first refresh once the screen is built:
// when it is first shown, before Qt polishes and lays it out (so widgets the
// first apply() makes are laid out like those of the constructor), or at the
// next turn of the event loop when it is not shown by then. A screen never
// refreshes in its own constructor:
//
//   class LanesScreen : public ViewScreen<LanesView, LaneTexts> {
//       Q_OBJECT
//   public:
//       explicit LanesScreen(const ViewContext& context) : ViewScreen(context)
//       {
//           ... build the widgets ...
//       }
//   private:
//       LanesView build() override { return LanesView::build(AppScope::read(context()), l10n()); }
//       void apply(const LanesView* old, const LanesView& view) override;
//   };
//
// A page that reads the store once passes StoreUse::readOnce. A form whose
// save failed calls showStoredValues() to put the stored values back.
//
// A detail screen whose record may be gone calls holdPage() first and hands
// the page it builds on the first found value to setPage().
#include <optional>
#include <utility>

#include "screens/shell/screen_base.h"

namespace velmora {

class LoadStateStack;

enum class StoreUse {
    // Refreshes after every change of the store.
    follow,
    // Shows the store as it was when the page was built.
    readOnce,
    // Fed by something else than the store, and refreshed by its owner.
    none,
};

// The half that does not depend on the value: the page under a
// LoadStateStack of loading, "not found" and the page itself.
class PagedScreen : public ScreenBase {
public:
    // True while the page says its record is not found.
    bool showsNotFound() const;
    LoadStateStack* pageStates() const { return m_states; }
    // The first show does the first refresh, before Qt polishes the screen.
    void setVisible(bool visible) override;

protected:
    PagedScreen(const ViewContext& context, QWidget* parent, StoreUse use);

    // The first refresh, unless one came first.
    void refreshFirst();
    bool m_refreshed = false;

public:
    // The controls show the stored values again, even where the value equals
    // the one shown: a control the user changed may hold what a save did not
    // keep.
    virtual void showStoredValues() = 0;

protected:
    // Awaits a save of the user's change, then shows the stored values
    // whether it kept the change or not; its failure goes on to the runner.
    QCoro::Task<> saveThenShowStored(QCoro::Task<> save);

    // Lays this screen out as the state stack; `notFound` is its message and
    // `labelName` the object name of the label that shows it.
    void holdPage(const QString& notFound, const QString& labelName = {});
    // Puts the page in the stack; once, when the first found value arrives.
    void setPage(QWidget* page);
    bool hasPage() const { return m_page != nullptr; }

    void showLoading();
    void showNotFound();
    void showPage();

private:
    StoreUse m_use;
    LoadStateStack* m_states = nullptr;
    QWidget* m_holder = nullptr;
    QWidget* m_page = nullptr;
};

// `Texts` is the text table of the screen's family, handed out by texts().
template<typename View, typename Texts = void>
class ViewScreen : public PagedScreen {
public:
    const View& view() const { return m_view; }

protected:
    explicit ViewScreen(const ViewContext& context, QWidget* parent = nullptr, StoreUse use = StoreUse::follow)
        : PagedScreen(context, parent, use)
    {
    }
    ViewScreen(const ViewContext& context, StoreUse use) : PagedScreen(context, nullptr, use) {}

    const auto& texts() const { return l10n().template table<Texts>(); }

    // The value to show now; reads the store and this screen's choices.
    virtual View build() = 0;
    // Brings the widgets from `old` to `view` (m_view already is `view`);
    // `old` is none the first time and after a "not found" page.
    virtual void apply(const View* old, const View& view) = 0;

    void refresh() final
    {
        m_refreshed = true;
        View next = build();
        if (m_shown && next == m_view)
            return;
        std::optional<View> old;
        if (m_filled)
            old = std::exchange(m_view, std::move(next));
        else
            m_view = std::move(next);
        m_shown = true;
        if (!isFound(m_view)) {
            m_filled = false;
            showNotFound();
            return;
        }
        apply(old ? &*old : nullptr, m_view);
        m_filled = true;
        showPage();
    }

    // Applies the store's value whole even when it equals the one shown: for
    // what the value does not carry, such as the theme's colours.
    void refreshWhole()
    {
        m_shown = false;
        m_filled = false;
        refresh();
    }

    void showStoredValues() override { refreshWhole(); }

    // The value shown; apply() reads its arguments instead.
    View m_view{};

private:
    static bool isFound(const View& view)
    {
        if constexpr (requires { bool(view.found); })
            return view.found;
        else
            return true;
    }

    bool m_shown = false;  // m_view is on screen, as the page or as "not found"
    bool m_filled = false; // the page's widgets show m_view
};

} // namespace velmora
