#pragma once

#include "game/services/QVEditorInterface.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/core/QVEnum.h"
#include "runtime/text/QVString.h"

#include <memory>
#include <string>

class QVContentManager;
class QVEditorMenu;

// The in-game content editor over the debug interface: a main menu bar ("File": "Export Data",
// "Close Editor"; "Edit", disabled), the "Object Window" listing the content manager's records by
// kind with an "Add" row, one record menu per opened record, and read-only inspector windows of
// entities. It starts closed; the scripts' Editor() opens it. What it changes lives in the
// content manager's data tables; "Export Data" writes them all to the editor data file, which the
// game loads at start. Main thread, inside the debug interface's frame.
class QVEditor : public QVEditorInterface
{
public:
    explicit QVEditor(QVContentManager& ioContent);
    ~QVEditor() override;

    // The factory the game's debug tools make their editor with.
    static std::unique_ptr<QVEditorInterface> Create(QVContentManager& ioContent);

    void Update(QVGameplayContext& ioContext) override;
    void SetOpen(bool inOpen) override { mOpen = inOpen; }
    bool IsOpen() const override { return mOpen; }
    void AddInspector(QVID inEntity) override;
    void CloseMenus() override;

    // The object window's choices, as its buttons and rows make them (tests drive them too).
    void SelectObjectType(QVEnum inKind);
    void OpenObject(QVGameplayContext& ioContext, QVEnum inName);
    // The "Add" row: a new record of the chosen kind under the name. Refused, with the message
    // the window shows, for an empty name, a name too long for a name field and the name of a
    // record that exists. Answers whether the record was added.
    bool AddObject(QVGameplayContext& ioContext, const std::string& inName);
    // "Export Data"; answers whether the file was written.
    bool ExportData(QVGameplayContext& ioContext);

    QVEnum GetObjectType() const { return mObjectType; }
    const QVArray<QVEnum>& GetObjectNames() const { return mObjectNames; }
    const QVArray<QVSmartReference<QVEditorMenu>>& GetMenus() const { return mMenus; }
    const QVArray<QVID>& GetInspectorIDs() const { return mInspectorIDs; }
    const QVString& GetMessage() const { return mMessage; }

private:
    void DrawMainMenu(QVGameplayContext& ioContext);
    void DrawObjectWindow(QVGameplayContext& ioContext);
    void DrawTopRow(QVGameplayContext& ioContext);
    void DrawObjectList(QVGameplayContext& ioContext);
    void DrawInspectors(QVGameplayContext& ioContext);

    QVContentManager& mrContent;
    bool mOpen = false;
    QVEnum mObjectType;
    QVArray<QVEnum> mObjectNames;
    QVArray<QVSmartReference<QVEditorMenu>> mMenus;
    QVArray<QVID> mInspectorIDs;
    // The "Add" row's text: it grows with what is typed, so no name is cut.
    std::string mNewObjectName;
    // The last refusal or report the object window shows (empty: none).
    QVString mMessage;
};
