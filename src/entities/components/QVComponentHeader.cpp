/*
 * Gives every record without a host the same detached host, made on first use.
 */
#include "entities/components/QVComponentSet.h"

#include "entities/entity/QVDetachedEntityHost.h"

QVEntityHost& QVComponentHeader::GetHost() const
{
    if (mpHost)
        return *mpHost;
    static QVDetachedEntityHost detachedHost;
    return detachedHost;
}
