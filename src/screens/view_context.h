#pragma once
// What every view below the root view is handed: the one store, the page
// stack, the dialog overlay, the notice host and the text catalogue.
#include "l10n/app_localizations.h"

namespace velmora {

class AppStore;
class Navigator;
class ModalOverlay;
class NoticeHost;

struct ViewContext {
    AppStore* store = nullptr;
    Navigator* navigator = nullptr;
    ModalOverlay* overlay = nullptr;
    NoticeHost* notices = nullptr;
    const AppLocalizations* texts = nullptr;

    // The registered catalogue, or the built-in English one.
    const AppLocalizations& l10n() const { return AppL10n::l10n(texts); }
};

} // namespace velmora
