#pragma once

#include "runtime/containers/QVArray.h"
#include "runtime/text/QVString.h"

#include <cstdint>

// Where a QVON read stands: the bytes, the offset of the next byte, and whether reading failed.
// It is passed to QVONParser::Read by value and comes back with the position after the root
// table's body. The name (a file path or a buffer's name) is used in reports.
struct QVONReadState
{
    // mError values. Any value but QV_READ_OK means the bytes were refused.
    static constexpr int32_t QV_READ_OK = 0;
    // The bytes end inside a value, a table body or the string table.
    static constexpr int32_t QV_READ_TRUNCATED = 1;
    // Bytes that no writer produces and that cannot be read on: an unknown tag, a string table
    // entry without its terminator, bytes after the end. (String indices that the table does not
    // hold read as the empty name, with a warning.)
    static constexpr int32_t QV_READ_DAMAGED = 2;
    // Tables nested deeper than QVONParser::QV_MAX_DEPTH.
    static constexpr int32_t QV_READ_TOO_DEEP = 3;

    QVONReadState() = default;
    // Reads inBuffer, which must outlive the state, from inPosition.
    QVONReadState(const QVArray<char>& inBuffer, const QVString& inName, int32_t inPosition = 0)
        : mPosition(inPosition), mpBuffer(inBuffer.GetItems()), mLength(inBuffer.GetCount()), mName(inName)
    {
    }
    QVONReadState(const char* inBytes, int32_t inLength, const QVString& inName, int32_t inPosition = 0)
        : mPosition(inPosition), mpBuffer(inBytes), mLength(inLength), mName(inName)
    {
    }

    bool HasError() const { return mError != QV_READ_OK; }

    int32_t mError = QV_READ_OK;
    // Offset of the next byte from the start of the buffer.
    int32_t mPosition = 0;
    const char* mpBuffer = nullptr;
    int32_t mLength = 0;
    QVString mName;
};
