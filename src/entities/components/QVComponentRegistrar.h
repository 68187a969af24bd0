#pragma once

#include "runtime/containers/QVRefObject.h"
#include "runtime/core/QVEnum.h"

#include <functional>
#include <unordered_map>

class QVEntity;
class QVTable;

// Component operations by component name: an entity's script class lists its "Components" by
// name, and the entity creates and removes them through its scene's registrar. A name
// registered with create and remove operations can be named by scripts; a saved component has
// encode and decode operations as well. Gameplay thread only.
class QVComponentRegistrar : public QVRefObject
{
public:
    using Operation = std::function<void(QVEntity& ioEntity)>;
    using EncodeOperation = std::function<void(QVEntity& ioEntity, QVTable& ioTable)>;
    using DecodeOperation = std::function<void(QVEntity& ioEntity, const QVTable& inTable)>;

    QVComponentRegistrar();
    ~QVComponentRegistrar() override = default;

    // Registers the name with its create and remove operations (replacing earlier ones).
    void Register(QVEnum inName, Operation inCreate, Operation inRemove);
    // Gives the name its save operations.
    void RegisterCodec(QVEnum inName, EncodeOperation inEncode, DecodeOperation inDecode);

    // The name has create and remove operations.
    bool IsRegistered(QVEnum inName) const;
    bool HasCodec(QVEnum inName) const { return mEncode.count(inName) != 0; }
    // Runs the operation of the name; false, without running anything, when it has none.
    bool Create(QVEnum inName, QVEntity& ioEntity) const;
    bool Remove(QVEnum inName, QVEntity& ioEntity) const;
    bool Encode(QVEnum inName, QVEntity& ioEntity, QVTable& ioTable) const;
    bool Decode(QVEnum inName, QVEntity& ioEntity, const QVTable& inTable) const;

private:
    std::unordered_map<QVEnum, Operation> mCreate;
    std::unordered_map<QVEnum, Operation> mRemove;
    std::unordered_map<QVEnum, EncodeOperation> mEncode;
    std::unordered_map<QVEnum, DecodeOperation> mDecode;
};
