// QVContentManager: the data-script store, the editor data table its tables come from and go
// back into, and the counts of the names in it (gameplay thread).

#include "content/manager/QVContentManager.h"

// Uses the script state GetCurrentScript finds; when it finds none, the table is dropped and
// nothing is passed to the store.
void QVContentManager::LoadDataScripts(const QVScriptVar& inTable)
{
    if (QVScript* script = GetCurrentScript("LoadDataScripts"))
        LoadDataScripts(inTable, *script);
}

// Takes the state from the caller, so it does not depend on GetCurrentScript finding one.
void QVContentManager::LoadDataScripts(const QVScriptVar& inTable, QVScript& ioScript)
{
    mDataScripts.LoadDataScripts(inTable, ioScript);
}

// The result needs a script state to live in. Without a current script the caller gets a
// default-constructed QVScriptVar and the store is not asked.
QVScriptVar QVContentManager::GetAllDataScripts()
{
    QVScript* script = GetCurrentScript("GetAllDataScripts");
    return script ? GetAllDataScripts(*script) : QVScriptVar();
}

QVScriptVar QVContentManager::GetAllDataScripts(QVScript& ioScript) const
{
    return mDataScripts.GetAllDataScripts(ioScript);
}

void QVContentManager::SetDataScript(int32_t inCategory, const QVScriptVar& inTable)
{
    mDataScripts.SetDataScript(inCategory, inTable);
}

// The category is a QVEnum here, while SetDataScript takes an int32_t number. The two kinds of
// category go to separate methods of the store.
void QVContentManager::SetRegisteredDataScript(QVEnum inCategory, QVEnum inName, const QVScriptVar& inTable)
{
    mDataScripts.SetRegisteredDataScript(inCategory, inName, inTable);
}

void QVContentManager::ClearDataScripts(int32_t inCategory)
{
    mDataScripts.ClearDataScripts(inCategory);
}

QVScriptVar QVContentManager::GetDataScript(int32_t inCategory, QVEnum inName) const
{
    return mDataScripts.GetDataScript(inCategory, inName);
}

// Not const, unlike GetDataScript, so it cannot be called through a const manager.
QVScriptVar QVContentManager::GetRegisteredDataScript(QVEnum inCategory, QVEnum inName)
{
    return mDataScripts.GetRegisteredDataScript(inCategory, inName);
}

// The caller supplies the array; this layer does not empty it first.
void QVContentManager::GetDataScriptNames(int32_t inCategory, QVArray<QVEnum>& ioNames) const
{
    mDataScripts.GetDataScriptNames(inCategory, ioNames);
}

void QVContentManager::GetRegisteredDataScriptNames(QVEnum inCategory, QVArray<QVEnum>& ioNames)
{
    mDataScripts.GetRegisteredDataScriptNames(inCategory, ioNames);
}

int32_t QVContentManager::GetNameReferenceCount(QVEnum inName) const
{
    return mDataScripts.GetNameReferenceCount(inName);
}
