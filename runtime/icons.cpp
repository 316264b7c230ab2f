#include "runtime/icons.h"

#include <QFileInfo>
#include <QStandardPaths>

#include "runtime/settings.h"

namespace zq::rt {

namespace {

bool g_themeSelected = false;

}  // namespace

const QVector<PictureDef>& pictures() {
    static const QVector<PictureDef> table = {
        // record tool bar and grid tool bar
        {"zqadd.bmp", "document-new", u"新增", "New"},
        {"zqlocate.bmp", "edit-find", u"查詢", "Read"},
        {"zqedit.bmp", "document-edit", u"修改", "Edit"},
        {"zqdelete.bmp", "edit-delete", u"刪除", "Del"},
        {"zqclose.bmp", "window-close", u"離開", "Quit"},
        {"zqsave.bmp", "document-save", u"存檔", "Save"},
        {"zqundo.bmp", "edit-undo", u"還原", "Undo"},
        {"zqprint.bmp", "document-print", u"列印", "Print"},
        {"zqsource.bmp", "configure", u"調整", "Modi"},
        // record navigator and pagers
        {"zqtop.bmp", "go-first", u"首筆", "Top"},
        {"zqback.bmp", "go-previous", u"上筆", "Back"},
        {"zqnext.bmp", "go-next", u"下筆", "Next"},
        {"zqend.bmp", "go-last", u"尾筆", "End"},
        {"zqbrowse.bmp", "view-list-details", u"瀏灠", "Brow"},
        // print panel
        {"zqprinter.bmp", "document-print", u"印表列印", "Print"},
        {"zqprtview.bmp", "document-print-preview", u"螢幕預視", "Preview"},
        {"zqfile.bmp", "document-save-as", u"報表轉檔", "Convert"},
        {"zqsetprt.bmp", "printer", u"印表機設定", "Print Set"},
        {"zqexport.bmp", "document-export", u"資料匯出", "Export"},
        {"zqsetprg.bmp", "configure", u"程式調整", "Modify"},
        {"zqexit.bmp", "application-exit", u"結束離開", "Exit"},
        {"zqrun.gif", "process-working", u"列印中", "Printing"},
        // answers of dialogs and pick windows
        {"zqsure.bmp", "dialog-ok", u"確定", "OK"},
        {"zqquit.bmp", "dialog-cancel", u"放棄", "Cancel"},
        {"zqclose2.bmp", "window-close", u"離開", "Close"},
        {"zqyes.bmp", "dialog-ok-apply", u"確定", "OK"},
        {"zqno.bmp", "dialog-cancel", u"取消", "Cancel"},
        {"zqtry.bmp", "view-refresh", u"試算", "Try"},
        // detail grid
        {"zqinst.bmp", "edit-table-insert-row-below", u"插入一行", "Insert a row"},
        {"zqcutter.bmp", "edit-table-delete-row", u"刪除一行", "Delete a row"},
        {"zqcopy.bmp", "edit-copy", u"覆製一行", "Copy a row"},
        // buttons of the master-data windows
        {"zqcala.bmp", "view-calendar", u"日曆", "Calendar"},
        {"zqcopy8.bmp", "edit-copy", u"複製", "Copy"},
        {"zqemail.ico", "mail-send", u"傳郵件", "Mail"},
        {"zqseek.bmp", "document-open", u"選擇", "Choose"},
        // a picture the system leaves unnamed is named after the window its button opens
        {"zq_attention.jpg", "contact-new", u"聯絡人", "Contacts"},
        // help bar
        {"zqcalc2.gif", "accessories-calculator", u"計算", "Calculator"},
        {"zqcala2.gif", "view-calendar", u"日曆", "Calendar"},
        {"zqhelp2.gif", "help-contents", u"說明", "Help"},
        // structure-maintenance panel
        {"zqindex2.bmp", "view-refresh", u"執行維護", "Maintain"},
        {"zqcopy5.bmp", "edit-copy", u"結構更新", "Data update"},
        {"zqwork.gif", "system-run", u"處理中", "Working"},
        {"zqwork2.gif", "system-run", u"處理中", "Working"},
        {"zqstop.gif", "process-stop", u"停止", "Stop"},
        // login
        {"zqkey.bmp", "dialog-password", u"進入系統", "Log in"},
        {"zqenter4.gif", "go-next", u"進入系統", "Log in"},
        {"zqstop2.gif", "process-stop", u"放棄登入", "Cancel"},
        // main window and launcher
        {"kestrun.ico", "applications-office", u"出口貿易管理系統", "Export trade"},
        {"zqadjust.bmp", "configure", u"調整劃面", "Adjust"},
        {"zq_img01.jpg", "help-about", u"客服", "About"},
        {"zq_img02.jpg", "media-optical", u"備份", "Backup"},
        {"zq_img03.jpg", "view-pim-tasks", u"待辦", "To-do"},
        {"zq_img04.jpg", "mail-message-new", u"郵件", "Mail"},
        {"zq_img05.jpg", "document-import", u"匯入", "Import"},
        {"zq_img06.jpg", "call-start", u"來電", "Calls"},
        {"zq_img07.jpg", "drive-harddisk", u"備份", "Backup"},
        {"zq_img08.jpg", "application-exit", u"結束", "Exit"},
        // the launcher's drawn buttons
        {"zq_ctm.jpg", "x-office-address-book", u"客戶資料", "Customers"},
        {"zq_goods.jpg", "package-x-generic", u"貨品資料", "Goods"},
        {"zq_ctmgood.jpg", "view-list-details", u"客戶貨品", "Customer goods"},
        {"zq_pctmde.jpg", "x-office-spreadsheet", u"應收對帳單", "Statement"},
        {"zq_quot.jpg", "x-office-document", u"報價", "Quotations"},
        {"zq_salc.jpg", "document-edit", u"訂單", "Orders"},
        {"zq_invoice.jpg", "document-send", u"發票", "Invoices"},
        {"zq_packing.jpg", "package-x-generic", u"包裝", "Packing lists"},
        {"zq_faxbook.jpg", "mail-message-new", u"傳真郵件", "Fax and mail"},
        {"zq_docnote.jpg", "folder-documents", u"文件", "Documents"},
        {"zq_pdquot.jpg", "document-print", u"報價查詢", "Quotation history"},
        {"zq_pdsalc.jpg", "document-print", u"訂單明細", "Order lines"},
        {"zq_pdout.jpg", "document-print", u"出口明細", "Export lines"},
        {"zq_ptotscc.jpg", "office-chart-bar", u"訂單統計", "Order statistics"},
        {"zq_ptotoutc.jpg", "office-chart-bar", u"出口統計", "Export statistics"},
        {"zq_ptotoutg.jpg", "office-chart-line", u"貨品出口統計", "Goods export statistics"},
        // previewer
        {"open.bmp", "document-open", u"開啟", "Open"},
        {"excel.bmp", "x-office-spreadsheet", u"轉EXCEL", "Excel"},
        {"word.bmp", "x-office-document", u"轉WORD", "Word"},
        {"pdf.bmp", "application-pdf", u"轉PDF", "PDF"},
        {"html.bmp", "text-html", u"轉HTML", "HTML"},
        {"tif.bmp", "image-x-generic", u"轉JPG", "JPG"},
        {"zqtxt2.bmp", "text-plain", u"轉文字檔TXT", "Text"},
        {"zqreport.bmp", "document-export", u"轉行動報表檔", "Report file"},
    };
    return table;
}

void selectIconTheme() {
    // The desktop's icon folders, also where the platform names none.
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString& dir :
         QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"), QStandardPaths::LocateDirectory))
        if (!paths.contains(dir)) paths << dir;
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(QString::fromLatin1(kIconTheme));
    g_themeSelected = true;
}

namespace {

const PictureDef* find(const QString& name) {
    const QString bare = QFileInfo(QString(name).replace(u'\\', u'/').trimmed()).fileName();
    for (const PictureDef& p : pictures())
        if (bare.compare(QLatin1String(p.name), Qt::CaseInsensitive) == 0) return &p;
    return nullptr;
}

}  // namespace

QIcon pictureIcon(const QString& name) {
    if (!g_themeSelected) selectIconTheme();
    const PictureDef* p = find(name);
    if (!p) return {};
    const QString theme = QString::fromLatin1(p->theme);
    return QIcon::hasThemeIcon(theme) ? QIcon::fromTheme(theme) : QIcon();
}

QString pictureCaption(const QString& name) {
    const PictureDef* p = find(name);
    if (!p) return {};
    return english() ? QString::fromLatin1(p->englishCaption) : QString::fromUtf16(p->caption);
}

}  // namespace zq::rt
