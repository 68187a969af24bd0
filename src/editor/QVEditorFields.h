#pragma once

#include "editor/QVEditorNameInput.h"
#include "editor/QVEditorWidgets.h"
#include "runtime/core/QVEnum.h"

#include <initializer_list>
#include <vector>

// A record's editable fields as a table: each row a label and the record's member it shows, as
// a number field, a checkbox or a name field. A record menu draws its record through its table
// instead of a widget call per field. Main thread, inside a frame of the debug interface.
template <typename Record>
class QVEditorFields
{
public:
    struct Field
    {
        const char* mLabel;
        float Record::*mNumber = nullptr;
        bool Record::*mFlag = nullptr;
        QVEnum Record::*mName = nullptr;
    };

    static Field Number(const char* inLabel, float Record::*inMember) { return Field{inLabel, inMember, nullptr, nullptr}; }
    static Field Flag(const char* inLabel, bool Record::*inMember) { return Field{inLabel, nullptr, inMember, nullptr}; }
    static Field Name(const char* inLabel, QVEnum Record::*inMember) { return Field{inLabel, nullptr, nullptr, inMember}; }

    QVEditorFields(std::initializer_list<Field> inFields) : mFields(inFields), mNameInputs(inFields.size()) {}

    // Every row in order; answers whether a field changed this frame.
    bool Draw(Record& ioRecord)
    {
        bool changed = false;
        for (size_t i = 0; i < mFields.size(); ++i)
        {
            const Field& field = mFields[i];
            if (field.mNumber)
                changed = QVEditorWidgets::InputFloat(field.mLabel, ioRecord.*field.mNumber) || changed;
            else if (field.mFlag)
                changed = QVEditorWidgets::Checkbox(field.mLabel, ioRecord.*field.mFlag) || changed;
            else if (field.mName)
                changed = mNameInputs[i].Draw(field.mLabel, ioRecord.*field.mName) || changed;
        }
        return changed;
    }

    size_t GetCount() const { return mFields.size(); }

private:
    std::vector<Field> mFields;
    // The state of each name row (its typed text); unused for the other rows.
    std::vector<QVEditorNameInput> mNameInputs;
};
