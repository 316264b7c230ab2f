/*
 * Describes three list windows as plain data and registers them under the names by which other
 * windows open them. The descriptions are built once, at registration, and handed to creators that
 * make the windows.
 */
#include "admin/lists.h"

#include "framework/browsewindow.h"
#include "framework/pickgrid.h"
#include "runtime/state.h"
#include "runtime/windows.h"

namespace zq::admin {

namespace {

fw::PickList seekuser() {
    return {.caption = QStringLiteral("密碼設定選擇視窗"),
            .view = QStringLiteral("usermark_sv"),
            .columns = {{QStringLiteral("logno"), QStringLiteral("識別碼"), 20},
                        {QStringLiteral("logname"), QStringLiteral("名稱"), 20}}};
}

// The help print's range fields name this list as their chooser. The width of 10 for the number
// agrees with the width used there for the range codes.
fw::PickList seekhelp() {
    return {.caption = QStringLiteral("操作說明查詢視窗"),
            .view = QStringLiteral("helpzq_sv"),
            .columns = {{QStringLiteral("helpno"), QStringLiteral("編  號"), 10},
                        {QStringLiteral("topic"), QStringLiteral("說  明  主  題"), 40}}};
}

// Over the cursor the caller prepared; a cancel answers ten blanks.
fw::BrowseMember lookhelp() {
    // Names no view, unlike the two pick lists, because the rows come from the caller's cursor.
    return {.name = QStringLiteral("lookhelp"),
            .caption = QStringLiteral("操作說明資料瀏覽視窗"),
            .columns = {{QStringLiteral("helpno"), QStringLiteral("編  號")},
                        {QStringLiteral("topic"), QStringLiteral("說明主題")}},
            .sorts = {{QStringLiteral("編號"), QStringLiteral("helpno")}},
            .keyWidth = 10,
            .blankOnCancel = true};
}

}  // namespace

// Called from registerWindows. The strings are lookup keys, so renaming one means changing the
// windows that refer to it.
void registerLists() {
    rt::registerWindow(QStringLiteral("seekuser"), fw::pickListCreator(seekuser()));
    rt::registerWindow(QStringLiteral("seekhelp"), fw::pickListCreator(seekhelp()));
    rt::registerWindow(QStringLiteral("lookhelp"), fw::browseCreator(lookhelp()));
}

}  // namespace zq::admin
