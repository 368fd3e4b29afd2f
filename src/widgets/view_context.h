#pragma once
// What every view below the root view is handed: the one store, the page
// stack, the dialog overlay, the notice host, the text catalogue and the
// shell's services to the page frame.
#include <QString>
#include <stdexcept>

#include "l10n/app_localizations.h"
#include "widgets/app_section.h"

namespace velmora {

class AppStore;
class Navigator;
class ModalOverlay;
class NoticeHost;
struct ViewContext;

// What the page frame asks of the shell above it, which knows the routes
// and the admin access sheet; the widgets below never include a screen.
class PageShell {
public:
    virtual ~PageShell() = default;
    // The route the section navigation goes to.
    virtual QString routeForSection(AppSection section) const = 0;
    // The scorer tablet's padlock was pressed on a page of `context`.
    virtual void openAdminAccess(const ViewContext& context) = 0;
};

struct ViewContext {
    AppStore* store = nullptr;
    Navigator* navigator = nullptr;
    ModalOverlay* overlay = nullptr;
    NoticeHost* notices = nullptr;
    const AppLocalizations* texts = nullptr;
    PageShell* shell = nullptr;

    // The shell's catalogue; a context made without one is a programming error.
    const AppLocalizations& l10n() const
    {
        if (!texts)
            throw std::logic_error("ViewContext without a text catalogue");
        return *texts;
    }
};

} // namespace velmora
