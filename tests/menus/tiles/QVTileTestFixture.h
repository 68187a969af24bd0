#pragma once

// A Lua state with the gameplay script interface (tiles and vectors bound), a tile table on a
// recording host and helpers that make tiles from Lua class tables as scripts write them.

#include "common/QVTestSupport.h"
#include "content/manager/QVContentManager.h"
#include "entities/QVEntityTestFakes.h"
#include "menus/tiles/QVTile.h"
#include "menus/tiles/QVTileHost.h"
#include "menus/tiles/QVTileTable.h"
#include "runtime/context/QVMessage.h"
#include "runtime/script/QVScript.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

// Keeps every message the tiles send, in order, and answers the rest from its fields.
class QVRecordingTileHost : public QVTileHost
{
public:
    ~QVRecordingTileHost() override { Clear(); }

    void PostRenderMessage(QVMessage* inMessage) override { mMessages.push_back(inMessage); }
    QVVector GetViewResolution() const override { return mResolution; }
    float GetFrameSeconds() const override { return mFrameSeconds; }
    QVWString Localize(const QVString& inKey) const override
    {
        const auto found = mTexts.find(inKey.GetStd());
        return QVWString(found == mTexts.end() ? inKey : QVString(found->second));
    }
    bool GetKeyboardCommand(int32_t inAction) const override { return mKeys.count(inAction) > 0; }
    QVString GetTypedText() const override { return mTyped; }
    bool IsPasteRequested() const override { return mPaste; }
    QVString GetClipboardText() const override { return mClipboard; }
    const QVContentManager& GetContent() const override { return QVContentManager::Get(); }
    void SetDebugValue(const char* inName, double inValue) override { mDebugValues[inName] = inValue; }

    // The messages' type names in order.
    std::vector<std::string> Types() const;
    // The messages of the type, in order.
    std::vector<const QVMessage*> OfType(const char* inType) const;
    void Clear();

    std::vector<QVMessage*> mMessages;
    QVVector mResolution{1280.0f, 720.0f, 0.0f};
    float mFrameSeconds = 1.0f / 60.0f;
    std::map<std::string, std::string> mTexts;
    std::set<int32_t> mKeys;
    QVString mTyped;
    bool mPaste = false;
    QVString mClipboard;
    std::map<std::string, double> mDebugValues;
};

class QVTileTest : public ::testing::Test
{
protected:
    void SetUp() override;

    // Runs the Lua code and fails the test on a script error.
    void Run(const char* inCode);
    QVScriptVar Global(const char* inName) { return mScript.GetGlobal(inName); }
    // A tile made as the scripts' CreateTile makes it: under the parent when given (else kept by
    // the table and put in the test's scene), Init with the class, Setup with the class table.
    QVTile* MakeTile(const char* inClassName, QVTile* inParent = nullptr);
    // A tile of the class with the definition (a Lua table constructor's fields) and a "New".
    QVTile* MakeTileOf(const char* inFields, QVTile* inParent = nullptr);
    // The update of every kept tile, as the scene's frame runs it.
    void UpdateTiles() { mTable.UpdateRoots(); }
    // Reports whose text contains the part.
    size_t CountReports(const char* inPart) const;

    QVReportRecorder mReports;
    FakeScene mScene;
    QVScript mScript;
    QVRecordingTileHost mHost;
    QVTileTable mTable{mHost};
    int32_t mClassCount = 0;
};
