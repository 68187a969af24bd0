#pragma once

#include "../QVGameplayTestSupport.h"

#include "entities/entity/QVEntity.h"
#include "game/QVGame.h"
#include "game/scene/QVScene.h"

#include <string>

// Entities of the kinds a scene lists, made without the entity classes: each answers the class
// query of its kind.
class QVTestActor : public QVEntity
{
public:
    bool IsActor() const override { return true; }
};

class QVTestPlanet : public QVEntity
{
public:
    bool IsPlanetEntity() const override { return true; }
};

// A gameplay context with its scripts, and helpers that make scripted entities in it.
class QVSceneFixture : public QVGameplayFixture
{
public:
    explicit QVSceneFixture(QVGame* inGame = nullptr) : QVGameplayFixture(inGame) { QVGame::InstallEntityConstructors(); }

    // A script table global of the name with the Lua fields given (e.g. "Name = 'A'").
    QVScriptVar MakeTable(const std::string& inName, const std::string& inFields = "")
    {
        Run(inName + " = { Name = '" + inName + "'" + (inFields.empty() ? "" : ", " + inFields) + " }");
        return mGameplay.GetScript()->GetGlobal(inName.c_str());
    }

    // An entity of the class T with a script table of the name, initialised (so registered)
    // and placed at the position; the caller holds it.
    template <typename T = QVEntity>
    QVSmartReference<T> MakeEntity(const std::string& inName, const QVPreciseVector& inPosition = QVPreciseVector(0.0, 0.0, 0.0))
    {
        QVSmartReference<T> entity(new T());
        entity->SetHost(mGameplay.GetEntityHost());
        entity->SetScript(MakeTable(inName));
        entity->InitFromScript();
        QVTransform transform;
        transform.mTranslation = inPosition;
        entity->SetLocalTransform(transform);
        entity->QVObject::UpdateTransformsAndBounds();
        return entity;
    }

    // A started scene of the context (not current).
    QVScene& AddScene(const std::string& inName)
    {
        mGameplay.AddScene(MakeTable(inName));
        return *mGameplay.GetScene(mGameplay.GetSceneCount() - 1);
    }
};
