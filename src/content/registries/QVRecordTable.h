#pragma once

#include "runtime/containers/QVArray.h"
#include "runtime/core/QVEnum.h"
#include "runtime/core/QVMutex.h"

#include <cstdint>
#include <unordered_map>

// Records of one type filed by name under one lock: the shape every record registry of the
// content manager shares. The lock is the table's own, or one it shares with other tables (the
// data registrar's, whose load and save handlers fill the table through GetRecords). Every
// operation holds the lock for its whole length; readers get copies.
template <typename Record>
class QVRecordTable
{
public:
    QVRecordTable() : mrLock(mOwnLock) {}
    // The records are guarded by the lock given (which outlives the table).
    explicit QVRecordTable(QVMutex& ioSharedLock) : mrLock(ioSharedLock) {}
    QVRecordTable(const QVRecordTable&) = delete;
    QVRecordTable& operator=(const QVRecordTable&) = delete;

    // A copy of the record filed under the name, or a record at its defaults.
    Record Find(QVEnum inName) const
    {
        QVScopedLock lock(mrLock);
        const auto found = mRecords.find(inName);
        return found != mRecords.end() ? found->second : Record();
    }
    bool Has(QVEnum inName) const
    {
        QVScopedLock lock(mrLock);
        return mRecords.find(inName) != mRecords.end();
    }
    // The record of the name (a new one at its defaults for a new name) loaded from the
    // source, as the record's own Load takes it.
    template <typename Source>
    void Load(QVEnum inName, const Source& inSource)
    {
        QVScopedLock lock(mrLock);
        mRecords[inName].Load(inSource);
    }
    // The record of the name (made for a new name) handed to the edit, under the lock.
    template <typename Edit>
    void Change(QVEnum inName, Edit&& inEdit)
    {
        QVScopedLock lock(mrLock);
        inEdit(mRecords[inName]);
    }
    // Files the record under the name, replacing an earlier one.
    void Set(QVEnum inName, const Record& inRecord)
    {
        QVScopedLock lock(mrLock);
        mRecords[inName] = inRecord;
    }
    void Remove(QVEnum inName)
    {
        QVScopedLock lock(mrLock);
        mRecords.erase(inName);
    }
    void Clear()
    {
        QVScopedLock lock(mrLock);
        mRecords.clear();
    }
    int32_t GetCount() const
    {
        QVScopedLock lock(mrLock);
        return static_cast<int32_t>(mRecords.size());
    }
    // Appends the name of every record (in no particular order).
    void GetNames(QVArray<QVEnum>& ioNames) const
    {
        QVScopedLock lock(mrLock);
        for (const auto& entry : mRecords)
            ioNames.Add(entry.first);
    }
    // Each (name, record) handed to the visit, under the lock.
    template <typename Visit>
    void ForEach(Visit&& inVisit) const
    {
        QVScopedLock lock(mrLock);
        for (const auto& [name, record] : mRecords)
            inVisit(name, record);
    }

    // The records themselves, for a caller that holds GetLock (the data registrar's handlers).
    std::unordered_map<QVEnum, Record>& GetRecords() { return mRecords; }
    QVMutex& GetLock() const { return mrLock; }

private:
    mutable QVMutex mOwnLock;
    QVMutex& mrLock;
    std::unordered_map<QVEnum, Record> mRecords;
};
