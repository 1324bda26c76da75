#pragma once
// A service of another subsystem that this build of the program does not hold
// yet: its window or report registers itself when it exists. Calling it before
// that fails with this error, which names the service in French, so that no
// caller takes a missing window for a cancelled one or a missing report for a
// printed one.

#include "VekError.h"

#include <functional>
#include <utility>

class ServiceUnavailable : public VekError
{
public:
    // `service` names what is missing, as a sentence begins: "L'assistant d'exportation du budget".
    explicit ServiceUnavailable(const QString &service)
        : VekError(service + QStringLiteral(" n'est pas disponible dans cette version du programme."))
    {
    }
};

// Calls the registered service, or throws ServiceUnavailable naming it.
template <typename Result, typename... Params, typename... Args>
Result CallRegistered(const std::function<Result(Params...)> &service, const QString &name, Args &&...args)
{
    if (!service)
        throw ServiceUnavailable(name);
    return service(std::forward<Args>(args)...);
}
