#pragma once

#include "entities/host/QVEntityEffects.h"
#include "entities/host/QVEntityFactory.h"
#include "entities/host/QVEntityPosting.h"
#include "entities/host/QVEntityRegistry.h"
#include "entities/host/QVEntityScripting.h"
#include "entities/host/QVEntityStorage.h"
#include "entities/host/QVGameplayClock.h"

// Every role the gameplay context that owns entities plays for them, in one object: the
// registry, the clock and flags, the posting to the other contexts, the effects, the script,
// the factory and the storage. An entity is handed its host by whoever makes it (the scene,
// the host's own factory, its parent); code that holds an entity, a scene or a physics world
// reaches the host, or only the role it needs, through it. The gameplay context's host is
// QVGameplayEntityHost; entities outside a gameplay context (tools, tests) have
// QVDetachedEntityHost. Gameplay thread only.
class QVEntityHost : public QVEntityRegistry,
                     public QVGameplayClock,
                     public QVEntityPosting,
                     public QVEntityEffects,
                     public QVEntityScripting,
                     public QVEntityFactory,
                     public QVEntityStorage
{
public:
    ~QVEntityHost() override = default;
};
