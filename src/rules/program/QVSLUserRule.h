#pragma once

#include "rules/program/QVSLRule.h"
#include "rules/values/QVSLSourceSpan.h"
#include "runtime/containers/QVArray.h"

class QVSLUserRuleDef;

// A rule of the rule files: one definition per rule, process or production block with its name
// and parameter count, in file order. The program compiles it per variant into entry points.
class QVSLUserRule : public QVSLRule
{
public:
    QVSLUserRule(QVEnum inName, int32_t inParameterCount) : QVSLRule(inName, inParameterCount) {}
    // Deletes its definitions.
    ~QVSLUserRule() override;

    bool IsNative() const override { return false; }
    QVSLUserRule* AsUserRule() override { return this; }

    // With exactly one definition: the name and that definition's parameter names; otherwise
    // the form of every rule ("arg0", ...).
    void PrintSignature(std::ostream& ioStream) const override;
    // The signature; " (Trivial)" without definitions, else each definition's dump under
    // "Variant " + its position, four blanks deeper.
    void Print(std::ostream& ioStream) const override;

    // A new definition at the end of the list, for the block at inSpan.
    QVSLUserRuleDef* AddDefinition(const QVSLSourceSpan& inSpan);
    const QVArray<QVSLUserRuleDef*>& GetDefinitions() const { return mVariants; }

    bool IsProduction() const { return mIsProduction; }
    void SetProduction(bool inIsProduction) { mIsProduction = inIsProduction; }

private:
    QVArray<QVSLUserRuleDef*> mVariants; // owned, in file order
    bool mIsProduction = false;
};
