#pragma once

// An interior drawing over a small map of the map tests' content (door types "Door" of one cell
// and "WideDoor" of two), with a render context that receives its display messages.

#include "interiors/drawing/QVInteriorDrawing.h"
#include "interiors/map/QVInteriorMapFixture.h"
#include "render/context/QVRenderContext.h"
#include "render/context/QVRenderMessages.h"
#include "runtime/context/QVMessage.h"

#include <initializer_list>
#include <string>

class QVInteriorDrawingFixture : public QVInteriorMapFixture
{
protected:
    // A 6 x 6 map of one storey with its origin at (3, 0, 0); rooms are added by the tests.
    void SetUp() override
    {
        QVInteriorMapFixture::SetUp();
        mpMap = MakeMap(6, 6, 1);
        mpDrawing = QVSmartReference<QVInteriorDrawing>(new QVInteriorDrawing(*mpContent, &mRender));
    }
    void TearDown() override
    {
        for (QVEnum type : {MESSAGE_STORE_OBJECT_ID, MESSAGE_UNSTORE_OBJECT_ID, QV_MSG_UPDATE_INTERIOR_VIEW})
            Take(type);
        ReleaseTaken();
    }

    // Processes the map and binds the drawing to it.
    void Bind()
    {
        mpMap->Process();
        mpDrawing->Init(mpMap.Get());
    }
    // The position of a float grid position (cells are 2 x 2 x 3).
    QVVector At(float inX, float inY) const { return mpMap->GridToWorld(QVVector(inX, inY, 0.0f)); }
    // A door type table of the fixture's Lua state.
    QVScriptVar DoorType(const std::string& inTable)
    {
        EXPECT_TRUE(mScript.RunString(("__door = " + inTable).c_str()));
        return mScript.GetGlobal("__door");
    }
    // The messages of the type the drawing has posted so far (taken out of the inbox).
    QVArray<QVMessage*> Take(QVEnum inType)
    {
        QVArray<QVMessage*> messages;
        mRender.TakeInboxMessagesOfType(inType, messages);
        mTaken.AddRange(messages.GetItems(), messages.GetCount());
        return messages;
    }
    void ReleaseTaken()
    {
        for (QVMessage* message : mTaken)
            QVMessage::Release(message);
        mTaken.SetCount(0);
    }

    QVRenderContext mRender;
    QVSmartReference<QVInteriorMap> mpMap;
    QVSmartReference<QVInteriorDrawing> mpDrawing;
    QVArray<QVMessage*> mTaken;
};
