#pragma once

#include "runtime/core/QVID.h"

#include <unordered_map>

class QVView;

// The render context's table of views by the identifier of the object each mirrors. It holds
// plain pointers: a view files itself when its identifier is set and takes itself out when it
// changes identifier or dies. Room views find their neighbours through it, tile and room
// messages find their targets. Render thread only.
class QVViewRegistry
{
public:
    QVViewRegistry() = default;
    // Views that outlive the table forget it, so they never reach back into freed memory.
    ~QVViewRegistry();
    QVViewRegistry(const QVViewRegistry&) = delete;
    QVViewRegistry& operator=(const QVViewRegistry&) = delete;

    // Files the view under the id (a previous view of the id is replaced). Nothing for id 0.
    void File(QVID inID, QVView* inView);
    // Takes the id out when it is filed with this view; another view filed under the same id
    // since then keeps its entry.
    void Remove(QVID inID, const QVView* inView);
    // The view under the id, or null.
    QVView* Find(QVID inID) const;
    int32_t GetCount() const { return static_cast<int32_t>(mViews.size()); }

    // The table of the render context of the calling thread's context block, or null when the
    // thread has none.
    static QVViewRegistry* GetForThread();

private:
    std::unordered_map<QVID, QVView*> mViews;
};
