// The store's small companions: its options and the observable text.
#include "state/app_store.h"

#include "data/platform/app_environment.h"

namespace velmora {

AppStoreOptions AppStoreOptions::from(const AppEnvironment& environment)
{
    AppStoreOptions options;
    options.testRun = environment.testRun;
    options.exports = environment.exports;
    options.openAddress = environment.openAddress;
    return options;
}

void ObservableText::setValue(const std::optional<QString>& value)
{
    if (m_value == value)
        return;
    m_value = value;
    emit valueChanged();
}

} // namespace velmora
