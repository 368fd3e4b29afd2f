/*
 * Supplies the words for a start-up held up because the system keyring did not give the record
 * key, and for the retry.
 */
#pragma once
// The texts of the start-up pages.
#include <QString>

namespace velmora {

class StartupTexts {
public:
    QString keyringDidNotAnswer() const
    {
        return QStringLiteral("The record key is kept in the system keyring, which did not give it. Unlock the "
                              "keyring or answer its prompt, then try again.");
    }
    QString tryAgain() const { return QStringLiteral("Try Again"); }
};

} // namespace velmora
