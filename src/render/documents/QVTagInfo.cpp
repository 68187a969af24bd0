/*
 * Finds a tag's attribute without adding an entry for a missing name.
 */
#include "render/documents/QVTagInfo.h"

const QVWString* QVTagInfo::FindAttribute(const QVWString& inName) const
{
    const auto found = mAttributes.find(inName);
    return found == mAttributes.end() ? nullptr : &found->second;
}
