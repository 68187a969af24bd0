#pragma once

#include "rules/evaluation/stack/QVSLStack.h"

// An empty argument stack lent from the calling thread's spare stacks for the length of one
// rule call, and given back (emptied, its block kept) when this goes out of scope. A query
// makes one stack per call it evaluates, once per solution of the calls before it; lending
// them keeps evaluation free of allocation once the spares have grown.
//
// The stack stays at one address while lent, as references into it require.
class QVSLPooledStack
{
public:
    QVSLPooledStack();
    ~QVSLPooledStack();
    QVSLPooledStack(const QVSLPooledStack&) = delete;
    QVSLPooledStack& operator=(const QVSLPooledStack&) = delete;

    QVSLStack& Get() { return *mpStack; }

private:
    QVSLStack* mpStack;
};
