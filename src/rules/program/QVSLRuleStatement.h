#pragma once

#include <cstdint>
#include <iosfwd>

// A statement of a rule body. Rule references (type 0) are the only statements there are.
class QVSLRuleStatement
{
public:
    QVSLRuleStatement() = default;
    QVSLRuleStatement(const QVSLRuleStatement&) = delete;
    QVSLRuleStatement& operator=(const QVSLRuleStatement&) = delete;
    virtual ~QVSLRuleStatement();

    virtual int32_t GetType() const = 0;
    virtual void Print(std::ostream& ioStream) const = 0;
};
