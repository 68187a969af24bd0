#pragma once

#include "runtime/containers/QVRefObject.h"

// A counted flag that an object holds while it lives and clears as it goes. Whoever keeps a
// plain pointer to the object without owning it (a script's handle) keeps a reference to the
// token beside the pointer and asks the token before each use, so a pointer outliving its
// object is found out instead of followed into freed memory. The object and the users of the
// pointer share one thread (the token is not a lock).
class QVLifeToken : public QVRefObject
{
public:
    bool IsAlive() const { return mAlive; }
    // The object is going: every holder of the token finds it gone from now on.
    void Clear() { mAlive = false; }

private:
    bool mAlive = true;
};
