#pragma once
// What the admin device refused of this device's writes, told in the
// window's notices as each answer comes, whatever page is shown: a refusal
// kept for a page to tell could come up later, its reason no longer true.
#include <QString>

#include "state/match_ownership_rules.h"

namespace velmora {

class AppLocalizations;
class AppStore;
class MatchRefusalTexts;
class NoticeHost;

QString matchRefusalText(const match_ownership::Refusal& refusal, const MatchRefusalTexts& texts);

// Tells every refusal the store holds untold, oldest first.
void tellMatchRefusals(AppStore& store, NoticeHost& notices, const AppLocalizations& texts);

} // namespace velmora
