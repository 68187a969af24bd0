#include "QVScriptTestState.h"

#include <functional>

// Walks that nest through their callbacks hold stack slots at every level; a deep table must
// not run the Lua stack over.
TEST_F(QVScriptTestState, NestedWalksThroughDeepTables)
{
    Run("deep = {} local t = deep for i = 1, 400 do t.child = {} t = t.child end t.leaf = 1");
    int depth = 0;
    std::function<void(const QVScriptVar&)> walk = [&](const QVScriptVar& inTable) {
        inTable.ForEachPair([&](const QVScriptVar&, const QVScriptVar& inValue) {
            if (inValue.IsTable())
            {
                ++depth;
                walk(inValue);
            }
        });
    };
    walk(Eval("deep"));
    EXPECT_EQ(depth, 400);
    EXPECT_EQ(lua_gettop(L()), 0);
}
