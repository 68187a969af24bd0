#pragma once

#include "rules/parser/combinators/QVSLCompoundParser.h"

#include <concepts>
#include <cstdint>
#include <type_traits>
#include <utility>

// What CreateChildren and VisitChildren call for each child: (child index, child) -> go on?
template <typename F>
concept QVSLChildVisitor = std::is_invocable_r_v<bool, F, int32_t, QVSLParserBase*>;

// The I-th type of a type list; the types may still be incomplete where this is named.
template <int32_t I, typename First, typename... Rest>
struct QVSLTypeAt
{
    using Type = typename QVSLTypeAt<I - 1, Rest...>::Type;
};

template <typename First, typename... Rest>
struct QVSLTypeAt<0, First, Rest...>
{
    using Type = First;
};

// A compound whose type list fixes which child classes it creates and in which order: child I,
// when it exists, is mChildren[I] and is a TI.
template <typename... T>
class QVSLTypedCompoundParser : public QVSLCompoundParser
{
public:
    static constexpr int32_t QV_CHILD_TYPE_COUNT = static_cast<int32_t>(sizeof...(T));

    template <int32_t I>
    using ChildType = typename QVSLTypeAt<I, T...>::Type;

    explicit QVSLTypedCompoundParser(const char* inName = nullptr) : QVSLCompoundParser(inName, QV_CHILD_TYPE_COUNT) {}

    // Child I as its type; the child must exist.
    template <int32_t I>
    ChildType<I>* GetChild() const
    {
        return static_cast<ChildType<I>*>(this->mChildren[I]);
    }

    // For I = 0, 1, ...: calls the visitor with (I, mChildren[I]); stops when it answers false.
    // Every child must exist.
    template <QVSLChildVisitor Visitor>
    void VisitChildren(Visitor&& inVisitor) const
    {
        for (int32_t i = 0; i < QV_CHILD_TYPE_COUNT; ++i)
        {
            if (!inVisitor(i, this->mChildren[i]))
                return;
        }
    }

protected:
    // For I = 0, 1, ...: makes the child TI wanted at the cursor (a fresh one, or the finished
    // one of the memo), appends it to mChildren, then calls the visitor with (I, child). Stops
    // after the last type or as soon as the visitor answers false, so later children are never
    // made. The visitor runs the child and so moves the cursor that the next child starts at.
    template <QVSLChildVisitor Visitor>
    void CreateChildren(const QVSLParseCursor& inCursor, Visitor&& inVisitor)
    {
        CreateFrom(inCursor, inVisitor, std::make_integer_sequence<int32_t, QV_CHILD_TYPE_COUNT>());
    }

private:
    template <typename Visitor, int32_t... I>
    void CreateFrom(const QVSLParseCursor& inCursor, Visitor& inVisitor, std::integer_sequence<int32_t, I...>)
    {
        (void)(CreateOne<I>(inCursor, inVisitor) && ...);
    }

    template <int32_t I, typename Visitor>
    bool CreateOne(const QVSLParseCursor& inCursor, Visitor& inVisitor)
    {
        QVSLParserBase* child = AcquireNode<ChildType<I>>(inCursor);
        this->AddChild(child);
        return inVisitor(I, child);
    }
};
