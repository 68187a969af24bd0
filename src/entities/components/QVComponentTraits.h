#pragma once

#include "runtime/containers/QVTable.h"
#include "runtime/core/QVID.h"

#include <concepts>

class QVEntity;
struct QVEncodeContext;

// What a component record type may supply to its set, each bound at compile time (no virtual
// call, no function pointer per record). A type without an operation has no such step; a type
// without Init counts as initialised at creation.
//   bool Init(QVEntity&)                        initialisation, retried by Update and
//                                               UpdateInterior until it succeeds
//   void Update(QVEntity&, float)               the per-frame (or per-step) update
//   void PostUpdate(QVEntity&, float)           the post-update form
//   void UpdatePhysics(QVEntity&, float)        the fixed-step form
//   void UpdateInterior(QVEntity&, float)       the update of a record its interior owns
//   void OnDestroy()                            the type's step before its record is removed
//   QVID GetLinkedEntity() const,
//   void ClearLinkedEntity()                    an entity the record spawned, destroyed with it
//   void Encode(QVEntity&, QVTable&, const QVEncodeContext&) const
//   void Decode(QVEntity&, const QVTable&)      the record's keys in its "Components" sub-table
//   static constexpr bool QV_SAVED_ONLY_IN_SAVE_GAMES = true
//                                               writes its keys only while a game is saved
template <typename T>
concept QVComponentHasInit = requires(T& ioRecord, QVEntity& ioEntity) {
    { ioRecord.Init(ioEntity) } -> std::convertible_to<bool>;
};
template <typename T>
concept QVComponentHasUpdate = requires(T& ioRecord, QVEntity& ioEntity, float inSeconds) {
    ioRecord.Update(ioEntity, inSeconds);
};
template <typename T>
concept QVComponentHasPostUpdate = requires(T& ioRecord, QVEntity& ioEntity, float inSeconds) {
    ioRecord.PostUpdate(ioEntity, inSeconds);
};
template <typename T>
concept QVComponentHasUpdatePhysics = requires(T& ioRecord, QVEntity& ioEntity, float inSeconds) {
    ioRecord.UpdatePhysics(ioEntity, inSeconds);
};
template <typename T>
concept QVComponentHasUpdateInterior = requires(T& ioRecord, QVEntity& ioEntity, float inSeconds) {
    ioRecord.UpdateInterior(ioEntity, inSeconds);
};
template <typename T>
concept QVComponentHasOnDestroy = requires(T& ioRecord) { ioRecord.OnDestroy(); };
template <typename T>
concept QVComponentHasLinkedEntity = requires(T& ioRecord) {
    { ioRecord.GetLinkedEntity() } -> std::convertible_to<QVID>;
    ioRecord.ClearLinkedEntity();
};
template <typename T>
concept QVComponentHasEncode =
    requires(const T& inRecord, QVEntity& ioEntity, QVTable& ioTable, const QVEncodeContext& inContext) {
        inRecord.Encode(ioEntity, ioTable, inContext);
    };
template <typename T>
concept QVComponentHasDecode = requires(T& ioRecord, QVEntity& ioEntity, const QVTable& inTable) {
    ioRecord.Decode(ioEntity, inTable);
};
template <typename T>
concept QVComponentSavedOnlyInSaveGames = requires { requires T::QV_SAVED_ONLY_IN_SAVE_GAMES; };
