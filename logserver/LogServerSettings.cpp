#include "LogServerSettings.h"

#include "Registry.h"
#include "VekError.h"

namespace LogServerSettings {

QString CloseCodeWord()
{
    Registry registry(Registry::RootKey::CurrentUser);
    if (!registry.openKeyReadOnly(kKey) || !registry.valueExists(kCloseCodeWordValue))
        return kDefaultCloseCodeWord;
    try {
        const QString word = registry.readString(kCloseCodeWordValue).trimmed();
        return word.isEmpty() ? kDefaultCloseCodeWord : word;
    } catch (const RegistryError &) {
        // A number where a word is expected: the built-in word holds.
        return kDefaultCloseCodeWord;
    }
}

} // namespace LogServerSettings
