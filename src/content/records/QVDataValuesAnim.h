#pragma once

#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVRefObject.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVEnum.h"

class QVScriptVar;
class QVTable;

// A value animation: named number tracks, named vector tracks and named events over time.
// Kept by name in the registered data category "ValueAnims" (QVDataRegistrar) or loaded from a
// table by a menu tile; materials, geometries, tiles and the render side sample it by name and
// time.
//
// As a table, an animation maps times (numbers) to tables from track names to values: a
// number (a number track), a vector or a table of three numbers (a vector track), and under
// "Events" a list of event names.
class QVDataValuesAnim : public QVRefObject
{
public:
    // The registered data category of the record.
    static constexpr const char* QV_CATEGORY_NAME = "ValueAnims";

    struct Key
    {
        float mTime = 0.0f;
        float mValue = 0.0f;
    };
    struct Track
    {
        QVEnum mName;
        QVArray<Key> mKeys{1};
    };
    struct VectorKey
    {
        float mTime = 0.0f;
        float mX = 0.0f;
        float mY = 0.0f;
        float mZ = 0.0f;
    };
    struct VectorTrack
    {
        QVEnum mName;
        QVArray<VectorKey> mKeys{1};
    };
    struct Event
    {
        float mTime = 0.0f;
        QVEnum mName;
    };

    // Empties the animation, then reads it from the table (nothing more for a null table).
    // Times are visited in ascending order, so every track's keys and the events come out
    // sorted by time. A time key that is not a number, a track name that is not a string and a
    // value that is neither a number nor a vector are reported and skipped.
    void Load(const QVTable* inTable);
    // Writes every key into the table of its time (a new native table under the time when the
    // table holds none there), and under each time's "Events" the names of all the events of
    // that time, in stored order. Nothing happens for a null table.
    void Save(QVTable* ioTable) const;

    // The track of that name, appended without keys when there is none.
    Track& GetTrack(QVEnum inName);
    VectorTrack& GetVectorTrack(QVEnum inName);

    // The number track's value at the time: the first key's value up to the first key's time,
    // linear between keys, the last key's value after the last; the default without a track of
    // that name with keys. Of several tracks of the name the last one answers.
    float GetValue(QVEnum inName, float inTime, float inDefault) const;
    // The same over the vector tracks, component by component; of two keys at the same time the
    // later one's vector.
    QVVector GetVector(QVEnum inName, float inTime, const QVVector& inDefault) const;
    // Appends, in stored order, every event with from <= time < to.
    void GetEvents(float inFrom, float inTo, QVArray<Event>& ioEvents) const;
    // The time of the last key or event; 0 without any.
    float GetLength() const;

    const QVArray<Track>& GetTracks() const { return mTracks; }
    const QVArray<VectorTrack>& GetVectorTracks() const { return mVectorTracks; }
    const QVArray<Event>& GetEventKeys() const { return mEvents; }
    void AddEvent(float inTime, QVEnum inName) { mEvents.Add(Event{inTime, inName}); }

private:
    void LoadNativeTable(const QVTable& inTable);
    void LoadScriptTable(const QVScriptVar& inTable);
    void AddNumberKey(QVEnum inName, float inTime, float inValue);
    void AddVectorKey(QVEnum inName, float inTime, const QVVector& inValue);

    QVArray<Track> mTracks{1};
    QVArray<VectorTrack> mVectorTracks{1};
    QVArray<Event> mEvents{1};
};
