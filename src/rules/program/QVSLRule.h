#pragma once

#include "runtime/core/QVEnum.h"

#include <cstdint>
#include <iosfwd>

class QVSLNativeRule;
class QVSLUserRule;

// A rule of the production-rule language: a name and a parameter count. Native rules are built
// into the language; user rules come from the rule files. Rules are found by name and
// parameter count, so one name may name several rules.
class QVSLRule
{
public:
    QVSLRule(QVEnum inName, int32_t inParameterCount) : mName(inName), mParameterCount(inParameterCount) {}
    virtual ~QVSLRule();
    QVSLRule(const QVSLRule&) = delete;
    QVSLRule& operator=(const QVSLRule&) = delete;

    QVEnum GetName() const { return mName; }
    int32_t GetParameterCount() const { return mParameterCount; }

    virtual bool IsNative() const = 0;
    // name + "(" + "arg0, arg1, ..." + ")".
    virtual void PrintSignature(std::ostream& ioStream) const;
    virtual void Print(std::ostream& ioStream) const = 0;

    // This as the subclass, or null (instead of run-time casts).
    virtual QVSLNativeRule* AsNativeRule() { return nullptr; }
    virtual QVSLUserRule* AsUserRule() { return nullptr; }

protected:
    QVEnum mName;
    int32_t mParameterCount;
};
