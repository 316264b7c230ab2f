/*
 * Describes four list windows as plain data and registers each one with the creator of its
 * framework family. The query description names its pick list and select list by string, so
 * "seekfax" and "lookfax" there must match the names passed to registerWindow. The pick and select
 * lists take their columns from one shared builder.
 */
#include "shipping/faxlists.h"

#include "framework/browsewindow.h"
#include "framework/pickgrid.h"
#include "framework/querywindow.h"
#include "masterdata/lookctm.h"
#include "platform/text/literal.h"
#include "runtime/windows.h"
#include "sales/lists.h"

namespace zq::shipping {

namespace {

// The five columns of the query's result set, captioned.
QList<fw::GridColumn> documentColumns(const char* date, const char* name, const char* subject) {
    // Field names and their order are fixed here; the callers vary just three captions, whose
    // inner blanks differ between the pick list and the select list.
    return {{s("tradeno"), QStringLiteral("文件編號")},
            {s("datadate"), s(date)},
            {s("ctmno"), QStringLiteral("客戶代號")},
            {s("ctmname"), s(name)},
            {s("mainsub"), s(subject)}};
}

fw::DocQuery faxsfmt() {
    // The columns fetched here are the five fields documentColumns shows, so a field added to one
    // list has to be added to the other.
    return {.caption = QStringLiteral("傳真文件資料查詢處理"),
            .numberCaption = QStringLiteral("文件編號"),
            .rangeCaption = QStringLiteral("查詢文件日期範圍"),
            .ctmCaption = QStringLiteral("客戶代號"),
            .nameCaption = QStringLiteral("客戶名稱"),
            .table = s("faxbook"),
            .numberField = s("tradeno"),
            .numberTag = s("faxbookn"),
            .pickList = s("seekfax"),
            .nameField = s("ctmname"),
            .columns = {s("tradeno"), s("datadate"), s("ctmno"), s("ctmname"), s("mainsub")},
            .selectList = s("lookfax"),
            .db = s("wk"),
            .docNameField = s("ctmname"),
            .listOnlyWithRows = true,
            .partner = md::customerPick()};
}

fw::PickList seekfax() {
    return {QStringLiteral("傳真文件選擇視窗"), s("faxbook_sv"),
            documentColumns("日      期", "客  戶  名  稱", "主               題")};
}

fw::SelectList lookfax() {
    return {.caption = QStringLiteral("傳真文件資料瀏覽"),
            .columns = documentColumns("日     期", "客 戶 名 稱", "主          題")};
}

fw::BrowseMember lookfaxbrs() {
    // The count 5 given to sortsOfFirst covers tradeno to mainsub, so a column inserted before
    // mainsub changes which fields get a sort.
    const QList<fw::BrowseColumn> columns = sales::browseColumns({
        {"tradeno", "文件編號"}, {"datadate", "日期"}, {"ctmno", "客戶代號"},  {"ctmname", "客戶名稱"},
        {"mainsub", "主題"},     {"attention", "ATTN"}, {"fromwho", "FROM"},   {"ccpeople", "CC"},
        {"faxno", "FAX NO"},     {"email", "E_MAIL"},  {"addfile", "郵件附件"}});
    return {.name = s("lookfaxbrs"),
            .caption = QStringLiteral("傳真文件書信資料瀏覽"),
            .columns = columns,
            .sorts = sales::sortsOfFirst(columns, 5)};
}

}  // namespace

void registerFaxLists() {
    // The descriptions are built once, at registration; none of them depends on a setting or on
    // the window that calls.
    rt::registerWindow(s("faxsfmt"), fw::docQueryCreator(faxsfmt()));
    rt::registerWindow(s("seekfax"), fw::pickListCreator(seekfax()));
    rt::registerWindow(s("lookfax"), fw::selectListCreator(lookfax()));
    rt::registerWindow(s("lookfaxbrs"), fw::browseCreator(lookfaxbrs()));
}

}  // namespace zq::shipping
