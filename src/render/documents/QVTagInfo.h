#pragma once

#include "runtime/containers/QVRefObject.h"
#include "runtime/text/QVWString.h"

#include <cstdint>
#include <unordered_map>

// One tag of a markup document as the reader parsed it; lives only while the document is read.
class QVTagInfo : public QVRefObject
{
public:
    // Looks an attribute up by its lower-case name; null when the tag has none of that name.
    const QVWString* FindAttribute(const QVWString& inName) const;

    // "NULL" until the tag is parsed; names are compared case-sensitively.
    QVWString mName{u"NULL"};
    // Attribute values by lower-case name; a later attribute replaces an earlier one.
    std::unordered_map<QVWString, QVWString> mAttributes;
    // The line of the tag's "<"; -1 until parsed.
    int32_t mLine = -1;
    // The tag began with "</".
    bool mClosing = false;
    // The tag has no content: "br", a "/" before ">", or a closing tag.
    bool mEmpty = false;
    bool mParsed = false;
};
