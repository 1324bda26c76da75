/*
 * Holds the one set of boarding service functions: Enregistre replaces it whole, Courants gives it
 * to callers.
 */
#include "ProprietesSAHService.h"

namespace ProprietesSAHService {

namespace {
Services &registered()
{
    static Services services;
    return services;
}
} // namespace

void Enregistre(Services services)
{
    registered() = std::move(services);
}

const Services &Courants()
{
    return registered();
}

} // namespace ProprietesSAHService
