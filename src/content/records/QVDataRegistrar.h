#pragma once

#include "runtime/containers/QVArray.h"
#include "runtime/core/QVEnum.h"
#include "runtime/core/QVMutex.h"

#include <functional>
#include <unordered_map>

class QVTable;

// The base of the content manager that knows the registered data categories: categories that
// a record type names itself ("Equipment", "ValueAnims") rather than the numbered ones. For
// each category it keeps a save handler (writes a record into a table) and a load handler
// (fills a record from a table); each handler reaches the record store of its category, a map
// from record name to record by value that the content manager owns.
//
// Threads: the handler maps are filled while the content manager is built and only read
// afterwards. The registrar lock guards the records reached through the handlers (and the
// manager's inventory items); it is not re-entrant, so a record's Load or Save must not call
// anything that takes it.
class QVDataRegistrar
{
public:
    // (record name, table); a handler does nothing for a null table.
    using Handler = std::function<void(QVEnum inName, QVTable* inTable)>;

    QVDataRegistrar() = default;
    QVDataRegistrar(const QVDataRegistrar&) = delete;
    QVDataRegistrar& operator=(const QVDataRegistrar&) = delete;

    // Registers the record type T, with its store, under its category T::QV_CATEGORY_NAME: both
    // handlers of the category are replaced (the store itself is left as it is). T has
    // Load(const QVTable*) and Save(QVTable*), and its default value is the record a handler
    // creates for a name the store does not hold.
    template <typename T>
    void Register(std::unordered_map<QVEnum, T>& ioStore);

    // The handlers of a category; an empty function object for a category without one.
    Handler GetLoadHandler(QVEnum inCategory) const;
    Handler GetSaveHandler(QVEnum inCategory) const;
    // The categories that have a load handler, ordered by their texts.
    QVArray<QVEnum> GetLoadCategories() const;

    QVMutex& GetRegistrarLock() { return mRegistrarLock; }

protected:
    ~QVDataRegistrar() = default;

    mutable QVMutex mRegistrarLock;

private:
    std::unordered_map<QVEnum, Handler> mSaveHandlers;
    std::unordered_map<QVEnum, Handler> mLoadHandlers;
};

template <typename T>
void QVDataRegistrar::Register(std::unordered_map<QVEnum, T>& ioStore)
{
    const QVEnum category(T::QV_CATEGORY_NAME);
    std::unordered_map<QVEnum, T>* store = &ioStore;
    mSaveHandlers[category] = [this, store](QVEnum inName, QVTable* inTable) {
        if (!inTable)
            return;
        QVScopedLock lock(mRegistrarLock);
        (*store)[inName].Save(inTable);
    };
    mLoadHandlers[category] = [this, store](QVEnum inName, QVTable* inTable) {
        if (!inTable)
            return;
        QVScopedLock lock(mRegistrarLock);
        (*store)[inName].Load(inTable);
    };
}
