#include "runtime/script/QVScriptFreeVar.h"

#include "runtime/core/QVErrorReporter.h"
#include "runtime/script/QVScriptVar.h"

QVScriptFreeVar::QVScriptFreeVar(const char* inName, const QVScriptVar& inValue) : mName(inName)
{
    if (inValue.IsNumber())
        mValue = inValue.AsDouble(0.0);
    else if (inValue.IsString())
        mValue = inValue.AsString("");
    else if (inValue.IsBool())
        mValue = inValue.AsBool(false);
    else
        QV_REPORT_ERROR("Script Free Var created with var of unrecognized type: " + mName);
}

QVString QVScriptFreeVar::ToString() const
{
    switch (mValue.index())
    {
    case QV_KIND_TEXT:
        return std::get<QVString>(mValue);
    case QV_KIND_BOOL:
        return QVString(std::get<bool>(mValue) ? 1 : 0);
    default:
        return QVString(std::get<double>(mValue));
    }
}

void QVScriptFreeVar::StoreInTable(QVScriptVar& ioTable) const
{
    switch (mValue.index())
    {
    case QV_KIND_TEXT:
        ioTable.SetTableValue(mName, std::get<QVString>(mValue));
        break;
    case QV_KIND_BOOL:
        ioTable.SetTableValue(mName, std::get<bool>(mValue));
        break;
    default:
        ioTable.SetTableValue(mName, std::get<double>(mValue));
        break;
    }
}
