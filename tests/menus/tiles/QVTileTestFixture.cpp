/*
 * Builds tiles from Lua classes in a live script state and lets tests inspect the messages and
 * reports that result. SetUp must run first, because it defines the MakeClass function that
 * MakeTileOf calls in the Lua it generates. That Lua goes through Run, which turns script errors
 * into test failures, and the class then reaches MakeTile by its global name.
 */
#include "QVTileTestFixture.h"

#include "scriptapi/core/QVScriptAPI.h"

std::vector<std::string> QVRecordingTileHost::Types() const
{
    std::vector<std::string> types;
    for (const QVMessage* message : mMessages)
        types.push_back(message->GetType().GetString().GetStd());
    return types;
}

std::vector<const QVMessage*> QVRecordingTileHost::OfType(const char* inType) const
{
    std::vector<const QVMessage*> found;
    for (const QVMessage* message : mMessages)
    {
        if (message->GetType() == QVEnum(inType))
            found.push_back(message);
    }
    return found;
}

void QVRecordingTileHost::Clear()
{
    // Pointers obtained from OfType are borrowed from this list, so don't use them after this
    // release.
    for (QVMessage* message : mMessages)
        QVMessage::Release(message);
    mMessages.clear();
}

void QVTileTest::SetUp()
{
    ASSERT_TRUE(mScript.Open());
    QVScript::InstallErrorHandler();
    QVRegisterGameplayScriptAPI(mScript);
    // A script class as the game's scripts write them: "New" makes an instance whose metatable
    // falls back to the class.
    Run("function MakeClass(fields) local c = fields or {} c.__index = c "
        "function c:New(args) local o = setmetatable({}, c) o.Args = args return o end return c end");
}

void QVTileTest::Run(const char* inCode)
{
    // Reports made before this call are skipped: with 2 already recorded, checking starts at index
    // 2.
    const size_t before = mReports.GetCount();
    EXPECT_TRUE(mScript.RunString(inCode)) << inCode;
    const std::vector<QVReportRecorder::Report> reports = mReports.GetReports();
    for (size_t i = before; i < reports.size(); ++i)
    {
        if (reports[i].siteKey == QVString("ScriptError"))
            ADD_FAILURE() << inCode << "\n" << reports[i].text.GetStd();
    }
}

QVTile* QVTileTest::MakeTile(const char* inClassName, QVTile* inParent)
{
    const QVScriptVar classTable = Global(inClassName);
    // This reference ends with the function, so the parent or the table must take the tile first;
    // callers get a borrowed pointer.
    const QVSmartReference<QVTile> tile(new QVTile());
    if (inParent)
        inParent->AddSubtile(*tile);
    else
        mTable.KeepRoot(*tile);
    tile->Init(classTable, QVScriptVar(), mTable, nullptr);
    if (classTable.IsTable())
        tile->Setup(classTable);
    if (!inParent)
        tile->SetScene(&mScene);
    return tile.Get();
}

QVTile* QVTileTest::MakeTileOf(const char* inFields, QVTile* inParent)
{
    // The counter gives each call its own global, TestClass1, then TestClass2, so earlier classes
    // aren't overwritten.
    const std::string name = "TestClass" + std::to_string(++mClassCount);
    Run((name + " = MakeClass({" + inFields + "})").c_str());
    return MakeTile(name.c_str(), inParent);
}

size_t QVTileTest::CountReports(const char* inPart) const
{
    size_t count = 0;
    // A text containing the part twice still counts once.
    for (const std::string& text : mReports.GetTexts())
        count += text.find(inPart) != std::string::npos ? 1 : 0;
    return count;
}
