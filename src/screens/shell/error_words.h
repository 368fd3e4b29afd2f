#pragma once
// Failures told in words a club volunteer can act on: what could not be
// done, the file or folder, and the system's reason; never an error's class
// name. Notices show these words after the text that names their action.
#include <QString>
#include <exception>

namespace velmora {

class AppLocalizations;
enum class ProvisioningFetchFailure;

QString errorInPlainWords(std::exception_ptr error);

// Why a setup code fetched nothing, as the setup-code page and the notices
// tell it.
QString setupCodeFailureWords(const AppLocalizations& texts, ProvisioningFetchFailure failure);

} // namespace velmora
