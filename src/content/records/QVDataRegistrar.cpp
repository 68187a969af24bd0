/*
 * Answers lookups in the handler maps that Register fills; a category without a handler gives an
 * empty function object, so callers test the result before invoking it.
 */
#include "content/records/QVDataRegistrar.h"

QVDataRegistrar::Handler QVDataRegistrar::GetLoadHandler(QVEnum inCategory) const
{
    const auto found = mLoadHandlers.find(inCategory);
    return found != mLoadHandlers.end() ? found->second : Handler();
}

QVDataRegistrar::Handler QVDataRegistrar::GetSaveHandler(QVEnum inCategory) const
{
    const auto found = mSaveHandlers.find(inCategory);
    return found != mSaveHandlers.end() ? found->second : Handler();
}

QVArray<QVEnum> QVDataRegistrar::GetLoadCategories() const
{
    QVArray<QVEnum> categories(static_cast<int32_t>(mLoadHandlers.size()));
    for (const auto& [category, handler] : mLoadHandlers)
        categories.Add(category);
    // The map has no fixed order, hence the sort; QuickSort takes an inclusive last index, and
    // lists of 0 or 1 need none.
    if (categories.GetCount() > 1)
    {
        categories.QuickSort(0, categories.GetCount() - 1, [](const QVEnum* a, const QVEnum* b) {
            return a->GetString().GetStd().compare(b->GetString().GetStd());
        });
    }
    return categories;
}
