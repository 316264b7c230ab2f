/*
 * Turns the picture file names used by windows into icons of the desktop theme and into button
 * captions. Both look-ups go through find, which reduces a name to its bare file name and searches
 * the one static table. pictureIcon also needs the theme to be selected and does so itself on
 * first use, keeping track in g_themeSelected; pictureCaption works without any theme. A name the
 * table does not hold gives an empty result, not an error.
 */
#include "runtime/icons.h"

#include <QFileInfo>
#include <QStandardPaths>

#include "platform/text/text.h"
#include "runtime/settings.h"

namespace zq::rt {

namespace {

// Set at the end of selectIconTheme and never cleared, so pictureIcon triggers the selection once
// at most. A direct call to selectIconTheme still runs in full each time.
bool g_themeSelected = false;

}  // namespace

// Built on the first call and constant from then on, which is why find may hand out pointers into
// it. Each row gives file name, theme icon and caption. Several names may share an icon, as
// zqsource.bmp and zqadjust.bmp share "configure", but a repeated file name would be unreachable,
// because find stops at the first match. The file name is also the key under which pictureCaption
// asks for the text, so renaming a row affects its caption too.
const QVector<PictureDef>& pictures() {
    static const QVector<PictureDef> table = {
        // record tool bar and grid tool bar
        {"zqadd.bmp", "document-new", u"新增"},
        {"zqlocate.bmp", "edit-find", u"查詢"},
        {"zqedit.bmp", "document-edit", u"修改"},
        {"zqdelete.bmp", "edit-delete", u"刪除"},
        {"zqclose.bmp", "window-close", u"離開"},
        {"zqsave.bmp", "document-save", u"存檔"},
        {"zqundo.bmp", "edit-undo", u"還原"},
        {"zqprint.bmp", "document-print", u"列印"},
        {"zqsource.bmp", "configure", u"調整"},
        // record navigator and pagers
        {"zqtop.bmp", "go-first", u"首筆"},
        {"zqback.bmp", "go-previous", u"上筆"},
        {"zqnext.bmp", "go-next", u"下筆"},
        {"zqend.bmp", "go-last", u"尾筆"},
        {"zqbrowse.bmp", "view-list-details", u"瀏灠"},
        // print panel
        {"zqprinter.bmp", "document-print", u"印表列印"},
        {"zqprtview.bmp", "document-print-preview", u"螢幕預視"},
        {"zqfile.bmp", "document-save-as", u"報表轉檔"},
        {"zqsetprt.bmp", "printer", u"印表機設定"},
        {"zqexport.bmp", "document-export", u"資料匯出"},
        {"zqsetprg.bmp", "configure", u"程式調整"},
        {"zqexit.bmp", "application-exit", u"結束離開"},
        {"zqexit4.gif", "application-exit", u"離開"},
        {"zqrun.gif", "process-working-symbolic", u"列印中"},  // one picture, where the plain name is an animation strip
        // answers of dialogs and pick windows
        {"zqsure.bmp", "dialog-ok", u"確定"},
        {"zqquit.bmp", "dialog-cancel", u"放棄"},
        {"zqclose2.bmp", "window-close", u"離開"},
        {"zqyes.bmp", "dialog-ok-apply", u"確定"},
        {"zqno.bmp", "dialog-cancel", u"取消"},
        {"zqtry.bmp", "view-refresh", u"試算"},
        // detail grid
        {"zqinst.bmp", "edit-table-insert-row-below", u"插入一行"},
        {"zqcutter.bmp", "edit-table-delete-row", u"刪除一行"},
        {"zqcopy.bmp", "edit-copy", u"覆製一行"},
        {"zqsort.bmp", "view-sort-ascending", u"重新排序"},
        // buttons of the master-data windows
        {"zqcala.bmp", "view-calendar", u"日曆"},
        {"zqcash.bmp", "view-financial-account-cash", u"收現金"},
        {"zqcopy8.bmp", "edit-copy", u"複製"},
        {"zqemail.ico", "mail-send", u"傳郵件"},
        {"zqseek.bmp", "document-open", u"選擇"},
        // the dial button of the dial windows' number lists
        {"zqdial.bmp", "call-start", u"撥號"},
        // a picture the system leaves unnamed is named after the window its button opens
        {"zq_attention.jpg", "x-office-contact", u"聯絡人"},
        // help bar
        {"zqcalc2.gif", "accessories-calculator", u"計算"},
        {"zqcala2.gif", "view-calendar", u"日曆"},
        {"zqhelp2.gif", "help-contents", u"說明"},
        // structure-maintenance panel
        {"zqindex2.bmp", "view-refresh", u"執行維護"},
        {"zqcopy5.bmp", "edit-copy", u"結構更新"},
        {"zqwork.gif", "system-run", u"處理中"},
        {"zqwork2.gif", "system-run", u"處理中"},
        {"zqstop.gif", "process-stop", u"停止"},
        // login
        {"zqkey.bmp", "dialog-password", u"進入系統"},
        {"zqenter4.gif", "go-next", u"進入系統"},
        {"zqstop2.gif", "process-stop", u"放棄登入"},
        // main window and launcher
        {"kestrun.ico", "applications-office", u"出口貿易管理系統"},
        {"zqadjust.bmp", "configure", u"調整劃面"},
        {"zq_img01.jpg", "help-about", u"客服"},
        {"zq_img02.jpg", "media-optical", u"備份"},
        {"zq_img03.jpg", "x-office-calendar", u"待辦"},
        {"zq_img04.jpg", "mail-message-new", u"郵件"},
        {"zq_img05.jpg", "document-import", u"匯入"},
        {"zq_img06.jpg", "call-start", u"來電"},
        {"zq_img07.jpg", "drive-harddisk", u"備份"},
        {"zq_img08.jpg", "application-exit", u"結束"},
        // the launcher's drawn buttons
        {"zq_ctm.jpg", "x-office-address-book", u"客戶資料"},
        {"zq_goods.jpg", "package-x-generic", u"貨品資料"},
        {"zq_ctmgood.jpg", "view-list-details", u"客戶貨品"},
        {"zq_pctmde.jpg", "x-office-spreadsheet", u"應收對帳單"},
        {"zq_quot.jpg", "x-office-document", u"報價"},
        {"zq_salc.jpg", "document-edit", u"訂單"},
        {"zq_invoice.jpg", "document-export", u"發票"},
        {"zq_packing.jpg", "package-x-generic", u"包裝"},
        {"zq_faxbook.jpg", "mail-message-new", u"傳真郵件"},
        {"zq_docnote.jpg", "folder-documents", u"文件"},
        {"zq_pdquot.jpg", "document-print", u"報價查詢"},
        {"zq_pdsalc.jpg", "document-print", u"訂單明細"},
        {"zq_pdout.jpg", "document-print", u"出口明細"},
        {"zq_ptotscc.jpg", "application-vnd.oasis.opendocument.chart", u"訂單統計"},
        {"zq_ptotoutc.jpg", "kchart", u"出口統計"},
        {"zq_ptotoutg.jpg", "kmplot", u"貨品出口統計"},
        // previewer
        {"open.bmp", "document-open", u"開啟"},
        {"excel.bmp", "x-office-spreadsheet", u"轉EXCEL"},
        {"word.bmp", "x-office-document", u"轉WORD"},
        {"pdf.bmp", "application-pdf", u"轉PDF"},
        {"html.bmp", "text-html", u"轉HTML"},
        {"tif.bmp", "image-x-generic", u"轉JPG"},
        {"zqtxt2.bmp", "text-plain", u"轉文字檔TXT"},
        {"zqreport.bmp", "document-export", u"轉行動報表檔"},
    };
    return table;
}

// Safe to repeat as far as the paths go: folders already listed are not added again. New ones go
// to the end, so the platform's own search paths keep their precedence.
void selectIconTheme() {
    // The desktop's icon folders, also where the platform names none.
    QStringList paths = QIcon::themeSearchPaths();
    // LocateDirectory is required here, since locateAll looks for plain files by default and would
    // pass over the icon folders.
    for (const QString& dir :
         QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"), QStandardPaths::LocateDirectory))
        if (!paths.contains(dir)) paths << dir;
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(QString::fromLatin1(kIconTheme));
    // Set whether or not the theme is installed; a theme that is absent shows up later, when
    // pictureIcon finds no icon.
    g_themeSelected = true;
}

namespace {

// Answers a pointer into the static table, which the caller must not free, or nullptr.
const PictureDef* find(const QString& name) {
    // Backslashes are turned first because outside Windows QFileInfo takes them for ordinary
    // characters. "C:\pics\ZQSURE.BMP" is thus cut to "ZQSURE.BMP" and matches zqsure.bmp. The
    // extension takes part in the comparison, so "zqsure" alone is not found. The replacement
    // works on a copy, as the name is const.
    const QString bare = QFileInfo(QString(name).replace(u'\\', u'/').trimmed()).fileName();
    for (const PictureDef& p : pictures())
        if (bare.compare(QLatin1String(p.name), Qt::CaseInsensitive) == 0) return &p;
    return nullptr;
}

}  // namespace

// The theme has to be in place before hasThemeIcon is asked, or the answer would concern whatever
// theme was current. A name missing from the table and an icon missing from the theme both end in
// a null icon, which callers can tell by isNull().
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
    // The key is the table's spelling, not the caller's, so a name given with a folder or in
    // capitals still reaches the same text.
    return txtIn(QString::fromLatin1(p->name), p->caption);
}

}  // namespace zq::rt
