#include "content/records/QVDataValuesAnim.h"

#include "rules/values/QVSLAtom.h"
#include "rules/values/QVSLTable.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/containers/QVTable.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/math/QVScalarMath.h"
#include "runtime/script/QVScriptVar.h"

#include <algorithm>
#include <map>

namespace
{
// The key of a time's list of event names.
const QVEnum QV_EVENTS_KEY{"Events"};

bool IsTime(const QVSLAtom& inKey)
{
    return inKey.GetType() == QVSL_ATOM_NUMBER || inKey.GetType() == QVSL_ATOM_UNSIGNED;
}

// A vector from a table's number keys 1, 2 and 3; a missing component is 0, one that is not a
// number is reported by the atom and read as 0.
QVVector GetTableVector(const QVSLTable& inTable)
{
    float components[3] = {};
    for (int32_t i = 0; i < 3; ++i)
    {
        const QVSLAtom component = inTable.GetAtom(QVSLAtom::MakeNumber(i + 1));
        if (!component.IsNil())
            components[i] = static_cast<float>(component.GetNumber());
    }
    return QVVector(components[0], components[1], components[2]);
}
} // namespace

void QVDataValuesAnim::Load(const QVTable* inTable)
{
    mTracks.Reset();
    mVectorTracks.Reset();
    mEvents.Reset();
    if (!inTable)
        return;
    // Sorted: the times come ascending, so the keys of every track and the events end up in
    // time order, which is what sampling expects (a Lua table enumerates in hash order).
    // Script tables are walked as script values: a vector object has no atom form.
    if (inTable->GetTableType() == QVTable::QV_TABLE_SCRIPT)
        LoadScriptTable(static_cast<const QVScriptVar&>(*inTable));
    else
        LoadNativeTable(*inTable);
}

void QVDataValuesAnim::LoadNativeTable(const QVTable& inTable)
{
    inTable.ForEachSorted([this](const QVSLAtom& inKey, const QVSLAtom& inValue) {
        if (!IsTime(inKey))
        {
            QV_REPORT_ERROR("Animation key is not referenced by a time value");
            return;
        }
        const float time = static_cast<float>(inKey.GetRawNumber());
        const QVSLTable* values = inValue.GetTable();
        if (!values)
            return;
        values->ForEachSorted([this, time](const QVSLAtom& inName, const QVSLAtom& inTrackValue) {
            if (inName.GetType() != QVSL_ATOM_STRING)
            {
                QV_REPORT_ERROR("Animation key does not have a string key name");
                return;
            }
            const QVEnum name = inName.GetString();
            switch (inTrackValue.GetType())
            {
            case QVSL_ATOM_NUMBER:
                AddNumberKey(name, time, static_cast<float>(inTrackValue.GetRawNumber()));
                return;
            case QVSL_ATOM_VECTOR:
                AddVectorKey(name, time, inTrackValue.GetVector());
                return;
            case QVSL_ATOM_TABLE:
                if (name == QV_EVENTS_KEY)
                {
                    inTrackValue.GetTable()->ForEachSorted([this, time](const QVSLAtom&, const QVSLAtom& inEvent) {
                        const QVEnum event = inEvent.GetString();
                        if (inEvent.GetType() == QVSL_ATOM_STRING)
                            mEvents.Add(Event{time, event});
                    });
                    return;
                }
                AddVectorKey(name, time, GetTableVector(*inTrackValue.GetTable()));
                return;
            default:
                QV_REPORT_ERROR("Animation value is neither a number nor a vector");
                return;
            }
        });
    });
}

void QVDataValuesAnim::LoadScriptTable(const QVScriptVar& inTable)
{
    inTable.ForEachPairSorted([this](const QVScriptVar& inKey, const QVScriptVar& inValue) {
        if (!inKey.IsNumber())
        {
            QV_REPORT_ERROR("Animation key is not referenced by a time value");
            return;
        }
        const float time = static_cast<float>(inKey.AsDouble(0.0));
        if (!inValue.IsTable())
        {
            QV_REPORT_ERROR("Not a table");
            return;
        }
        inValue.ForEachPairSorted([this, time, &inValue](const QVScriptVar& inName, const QVScriptVar& inTrackValue) {
            if (!inName.IsString())
            {
                QV_REPORT_ERROR("Animation key does not have a string key name");
                return;
            }
            const QVEnum name = inName.AsEnum(QVEnum());
            if (inTrackValue.IsNumber())
            {
                AddNumberKey(name, time, static_cast<float>(inTrackValue.AsDouble(0.0)));
            }
            else if (inTrackValue.IsUserData())
            {
                // Read through the table, which reports a userdata that is not a vector.
                AddVectorKey(name, time, inValue.GetVector(name.c_str(), QVVector(), false));
            }
            else if (inTrackValue.IsTable() && name == QV_EVENTS_KEY)
            {
                inTrackValue.ForEachPairSorted([this, time](const QVScriptVar&, const QVScriptVar& inEvent) {
                    if (inEvent.IsString())
                        mEvents.Add(Event{time, inEvent.AsEnum(QVEnum())});
                    else
                        QV_REPORT_ERROR("Not a string");
                });
            }
            else if (inTrackValue.IsTable())
            {
                AddVectorKey(name, time,
                             QVVector(inTrackValue.GetFloat(1, 0.0f), inTrackValue.GetFloat(2, 0.0f),
                                      inTrackValue.GetFloat(3, 0.0f)));
            }
            else
            {
                QV_REPORT_ERROR("Animation value is neither a number nor a vector");
            }
        });
    });
}

void QVDataValuesAnim::AddNumberKey(QVEnum inName, float inTime, float inValue)
{
    GetTrack(inName).mKeys.Add(Key{inTime, inValue});
}

void QVDataValuesAnim::AddVectorKey(QVEnum inName, float inTime, const QVVector& inValue)
{
    GetVectorTrack(inName).mKeys.Add(VectorKey{inTime, inValue.x, inValue.y, inValue.z});
}

void QVDataValuesAnim::Save(QVTable* ioTable) const
{
    if (!ioTable)
        return;
    // The table of each time is filled natively and stored once at the end: storing a native
    // table into a script table copies it, so later additions would otherwise be lost.
    std::map<float, QVSmartReference<QVSLTable>> times;
    const auto tableAt = [&](float inTime) -> QVSLTable& {
        QVSmartReference<QVSLTable>& table = times[inTime];
        if (!table)
        {
            const QVSLAtom existing = ioTable->GetAtom(QVSLAtom::MakeNumber(inTime));
            table = existing.GetType() == QVSL_ATOM_TABLE ? existing.GetTable() : QVSLTable::TakeFromPool();
        }
        return *table;
    };
    for (const Track& track : mTracks)
    {
        for (const Key& key : track.mKeys)
            tableAt(key.mTime).SetAtom(QVSLAtom::MakeString(track.mName), QVSLAtom::MakeNumber(key.mValue));
    }
    for (const VectorTrack& track : mVectorTracks)
    {
        for (const VectorKey& key : track.mKeys)
            tableAt(key.mTime).SetAtom(QVSLAtom::MakeString(track.mName), QVSLAtom::MakeVector(key.mX, key.mY, key.mZ));
    }
    // Every event of one time goes into that time's one list, in stored order, whether or not
    // the events of a time are stored next to each other.
    std::map<float, QVSmartReference<QVSLTable>> eventLists;
    for (const Event& event : mEvents)
    {
        QVSmartReference<QVSLTable>& list = eventLists[event.mTime];
        if (!list)
        {
            list = QVSLTable::TakeFromPool();
            tableAt(event.mTime).SetAtom(QVSLAtom::MakeString(QV_EVENTS_KEY), QVSLAtom(list.Get()));
        }
        list->SetAtom(QVSLAtom::MakeNumber(list->GetCount() + 1), QVSLAtom::MakeString(event.mName));
    }
    for (const auto& [time, table] : times)
        ioTable->SetAtom(QVSLAtom::MakeNumber(time), QVSLAtom(table.Get()));
}

QVDataValuesAnim::Track& QVDataValuesAnim::GetTrack(QVEnum inName)
{
    for (Track& track : mTracks)
    {
        if (track.mName == inName)
            return track;
    }
    Track& track = mTracks.AddDefault();
    track.mName = inName;
    return track;
}

QVDataValuesAnim::VectorTrack& QVDataValuesAnim::GetVectorTrack(QVEnum inName)
{
    for (VectorTrack& track : mVectorTracks)
    {
        if (track.mName == inName)
            return track;
    }
    VectorTrack& track = mVectorTracks.AddDefault();
    track.mName = inName;
    return track;
}

namespace
{
// The sampling walk shared by both kinds of track: the first key answers up to its time; each
// following key, while the asked time lies beyond the previous key, answers with its own value,
// remapped from the previous key when the asked time lies at or before it.
template <typename Keys, typename ValueOf, typename Remap>
auto SampleKeys(const Keys& inKeys, float inTime, ValueOf inValueOf, Remap inRemap)
{
    auto result = inValueOf(inKeys[0]);
    float bound = 0.0f;
    for (int32_t i = 1; i < inKeys.GetCount(); ++i)
    {
        if (inTime <= bound)
            break;
        bound = inKeys[i].mTime;
        result = inValueOf(inKeys[i]);
        if (inKeys[i].mTime >= inTime)
            result = inRemap(inKeys[i - 1], inKeys[i]);
    }
    return result;
}
} // namespace

float QVDataValuesAnim::GetValue(QVEnum inName, float inTime, float inDefault) const
{
    float result = inDefault;
    for (const Track& track : mTracks)
    {
        if (track.mName != inName || track.mKeys.IsEmpty())
            continue;
        result = SampleKeys(
            track.mKeys, inTime, [](const Key& inKey) { return inKey.mValue; },
            [inTime](const Key& inFrom, const Key& inTo) {
                return QVRemapClamped(inTime, inFrom.mTime, inTo.mTime, inFrom.mValue, inTo.mValue);
            });
    }
    return result;
}

QVVector QVDataValuesAnim::GetVector(QVEnum inName, float inTime, const QVVector& inDefault) const
{
    QVVector result = inDefault;
    for (const VectorTrack& track : mVectorTracks)
    {
        if (track.mName != inName || track.mKeys.IsEmpty())
            continue;
        const auto valueOf = [](const VectorKey& inKey) { return QVVector(inKey.mX, inKey.mY, inKey.mZ); };
        result = SampleKeys(track.mKeys, inTime, valueOf, [&](const VectorKey& inFrom, const VectorKey& inTo) {
            return QVRemapVectorClamped(inTime, inFrom.mTime, inTo.mTime, valueOf(inFrom), valueOf(inTo));
        });
    }
    return result;
}

void QVDataValuesAnim::GetEvents(float inFrom, float inTo, QVArray<Event>& ioEvents) const
{
    for (const Event& event : mEvents)
    {
        if (inFrom <= event.mTime && event.mTime < inTo)
            ioEvents.Add(event);
    }
}

float QVDataValuesAnim::GetLength() const
{
    float length = 0.0f;
    for (const Track& track : mTracks)
    {
        if (!track.mKeys.IsEmpty())
            length = std::max(length, track.mKeys[track.mKeys.GetCount() - 1].mTime);
    }
    for (const VectorTrack& track : mVectorTracks)
    {
        if (!track.mKeys.IsEmpty())
            length = std::max(length, track.mKeys[track.mKeys.GetCount() - 1].mTime);
    }
    if (!mEvents.IsEmpty())
        length = std::max(length, mEvents[mEvents.GetCount() - 1].mTime);
    return length;
}
