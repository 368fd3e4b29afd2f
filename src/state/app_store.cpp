// The store's small companions: its options and the observable text.
#include "state/app_store.h"

#include "data/persistence/local_database.h"

namespace velmora {

AppStoreOptions AppStoreOptions::fromEnvironment()
{
    AppStoreOptions options;
    options.testRun = LocalDatabase::isTestEnvironment();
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
