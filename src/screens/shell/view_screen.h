#pragma once
// The frame of a screen that shows one view value. Every refresh builds the
// value with the screen's pure builder, skips it when it equals the value
// shown, and hands the old and the new value to the screen's apply(). A
// value with a `found` member that is false shows the page's "not found"
// state instead; the next found value is applied whole again.
//
// A new screen says what it shows and how the widgets follow:
//
//   class LanesScreen : public ViewScreen<LanesView> {
//       Q_OBJECT
//   public:
//       explicit LanesScreen(const ViewContext& context) : ViewScreen(context)
//       {
//           ... build the widgets ...
//           AppScope::of(this);
//           refresh();
//       }
//   private:
//       LanesView build() override { return LanesView::build(AppScope::read(context()), l10n()); }
//       void apply(const LanesView* old, const LanesView& view) override;
//   };
//
// A detail screen whose record may be gone calls holdPage() first and hands
// the page it builds on the first found value to setPage().
#include <optional>
#include <utility>

#include "screens/shell/screen_base.h"

namespace velmora {

class LoadStateStack;

// The half that does not depend on the value: the page under a
// LoadStateStack of loading, "not found" and the page itself.
class PagedScreen : public ScreenBase {
public:
    // True while the page says its record is not found.
    bool showsNotFound() const;
    LoadStateStack* pageStates() const { return m_states; }

protected:
    using ScreenBase::ScreenBase;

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
    LoadStateStack* m_states = nullptr;
    QWidget* m_holder = nullptr;
    QWidget* m_page = nullptr;
};

template<typename View>
class ViewScreen : public PagedScreen {
public:
    const View& view() const { return m_view; }

protected:
    using PagedScreen::PagedScreen;

    // The value to show now; reads the store and this screen's choices.
    virtual View build() = 0;
    // Brings the widgets from `old` to `view` (m_view already is `view`);
    // `old` is none the first time and after a "not found" page.
    virtual void apply(const View* old, const View& view) = 0;

    void refresh() final
    {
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

    // The user changed a control the value sets: the next refresh applies
    // the store's value whole even when it equals the one shown, so a
    // control whose save failed shows the stored value again.
    void applyWholeNext()
    {
        m_shown = false;
        m_filled = false;
    }

    // The value shown; the screen reads it and never sets it.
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
