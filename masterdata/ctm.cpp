/*
 * Builds the customer form from a record description and adds what the description leaves to code:
 * the place options, the mail, message and call actions, and the opening of two satellite windows.
 * ctmDesc lists the fields and buttons, and the constructor looks the buttons up by those names
 * and connects them. The place travels by hand: a chosen option is written to the row, and the
 * refreshed signal brings the row's text back to the options. Mail, message and dial do nothing in
 * an input mode and otherwise work from the current row of table(). The satellites receive this
 * window as their owner, together with its mode.
 */
#include "masterdata/ctm.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QVBoxLayout>

#include "framework/gendbc.h"
#include "framework/lookups.h"
#include "platform/codepage/codepage.h"
#include "platform/db/cursor.h"
#include "runtime/init.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/state.h"
#include "runtime/tables.h"

namespace zq::md {

namespace {

const QString kAlias = QStringLiteral("ctm");
// An option's number is its position here plus one, while the table stores the caption itself. A
// caption changed here would no longer match the rows saved with the old text.
const QStringList kPlaces = {QStringLiteral("國內"), QStringLiteral("國外")};


}  // namespace

namespace {

fw::RecordDesc ctmDesc() {
    using fw::Control;
    fw::RecordDesc d{.name = QStringLiteral("ctm"),
                     .title = QStringLiteral("客戶基本資料管理系統"),
                     .table = kAlias,
                     .tag = QStringLiteral("ctmn"),
                     .key = QStringLiteral("ctmno"),
                     .keyCaption = QStringLiteral("客戶代號"),
                     .keyPick = QStringLiteral("seekctm"),
                     .queryWindow = QStringLiteral("ctmsfmt"),
                     .browseWindow = QStringLiteral("lookctmbrs"),
                     .printWindow = QStringLiteral("pctmcart"),
                     .dated = true,
                     .sourced = true,
                     .phoneStatus = true,
                     .helpBar = true};
    int col = 0;  // names and addresses, then the contact and trade fields
    // Both helpers capture `col` by reference, so a field gets the column that is current when the
    // helper is called. Captions go through fromUtf8 because they hold Chinese text, while the
    // column names are plain ASCII.
    auto input = [&](const char* column, const char* caption, bool phrase, bool beside = false) {
        d.fields << fw::FieldDesc{.column = QString::fromLatin1(column),
                                  .caption = QString::fromUtf8(caption),
                                  .col = col,
                                  .beside = beside,
                                  .phrase = phrase};
    };
    auto memo = [&](const char* column, const char* caption) {
        d.fields << fw::FieldDesc{.column = QString::fromLatin1(column),
                                  .caption = QString::fromUtf8(caption),
                                  .control = Control::Memo,
                                  .col = col,
                                  .phrase = true};
    };
    input("abbrname", "英文簡稱", false);
    input("ectmname", "英文名稱", true);
    input("addr1", "英文地址", true);
    // With an empty caption these three read as further lines of the address above them.
    for (const char* more : {"addr2", "addr3", "addr4"}) input(more, "", true);
    input("areano", "區        別", false);
    input("president", "負  責  人", true);
    input("attention", "聯  絡  人", true);
    input("ctmname", "中文名稱", true);
    input("addressc", "中文地址", true);
    memo("rem", "備    註");
    // The fields added from here on take column 1, including those built without the helpers.
    col = 1;
    input("email", "E - Mail ", true);
    input("tel1", "電   話(1)", true);
    input("fax1", "傳   真(1)", true, true);
    input("tel2", "電   話(2)", true);
    input("fax2", "傳   真(2)", true, true);
    d.fields << fw::FieldDesc{.column = QStringLiteral("salesno"), .caption = QStringLiteral("業務代號"), .control = Control::Box, .col = col};
    input("dts", "資料來源", false);
    // The field is looked up in the list built so far, so this has to follow the input call that
    // adds dts.
    d.field(u"dts").locked = true;
    // The place is stored as its caption.
    d.fields << fw::FieldDesc{.column = QStringLiteral("placeno"),
                              .caption = QStringLiteral("地        域"),
                              .control = Control::Options,
                              .col = col,
                              .options = kPlaces,
                              .unbound = true};
    input("website", "Web Site", true);
    input("credit", "信用額度", false);
    memo("tbkname", "BANKING INFORMATION.");
    d.fields << fw::FieldDesc{.column = QStringLiteral("curtype"), .control = Control::Box, .col = col, .tip = QStringLiteral("請輸入幣別")};
    input("datadate", "建檔日期", false);
    input("countryno", "國  家  別", false);
    // The constructor finds the buttons by these names, and calebtn is placed beside the field it
    // fills. A name changed here must be changed there too.
    d.buttons = {{.name = QStringLiteral("calebtn"),
                  .tip = QStringLiteral("萬年曆"),
                  .picture = QStringLiteral("zqcala.bmp"),
                  .beside = QStringLiteral("datadate")},
                 {.name = QStringLiteral("morebtn"), .caption = QStringLiteral("MORE"), .tip = QStringLiteral("輸入其他資料欄位")},
                 {.name = QStringLiteral("attenbtn"), .tip = QStringLiteral("更多聯絡人資料"), .picture = QStringLiteral("zq_attention.jpg")},
                 {.name = QStringLiteral("mailbtn"), .caption = QStringLiteral("傳郵件")},
                 {.name = QStringLiteral("msgbtn"), .caption = QStringLiteral("留言")},
                 {.name = QStringLiteral("dialbtn"), .caption = QStringLiteral("撥號")}};
    return d;
}

}  // namespace

CtmWindow::CtmWindow(const rt::WindowArgs& args) : RecordWindow(ctmDesc()) {
    connect(button(QStringLiteral("calebtn")), &QPushButton::clicked, this, [this] { calendarFor(QStringLiteral("datadate")); });
    connect(button(QStringLiteral("morebtn")), &QPushButton::clicked, this, &CtmWindow::openDetails);
    connect(button(QStringLiteral("attenbtn")), &QPushButton::clicked, this, &CtmWindow::openContacts);
    connect(button(QStringLiteral("mailbtn")), &QPushButton::clicked, this, &CtmWindow::mail);
    connect(button(QStringLiteral("msgbtn")), &QPushButton::clicked, this, &CtmWindow::message);
    connect(button(QStringLiteral("dialbtn")), &QPushButton::clicked, this, &CtmWindow::dial);

    // The options are declared unbound, so this handler is what carries a choice into the row.
    // Option 2, for example, stores kPlaces.at(1), which is 國外.
    connect(place(), &fw::Opkey::valueChanged, this, [this](int id) {
        // Option 0 stands for a blank or unknown place and fails the range test, so showing such a
        // row does not overwrite its stored text.
        if (fw::inputMode(pcondflag()) && table().hasRow() && id >= 1 && id <= kPlaces.size())
            table().setValue(QStringLiteral("placeno"), kPlaces.at(id - 1));
    });
    // Without this the unbound options would keep the previous row's place when the window moves
    // to another one.
    connect(this, &StdForms::refreshed, this, &CtmWindow::showPlace);

    pfocus[7] = QStringLiteral("form1.ectmname");
    finish(args);
}

CtmWindow::~CtmWindow() = default;

// These accessors depend on the column names used in ctmDesc and on the control type chosen there;
// both sides have to change together.
fw::Textget* CtmWindow::remarks() const { return control<fw::Textget>(QStringLiteral("rem")); }
fw::Textget* CtmWindow::banking() const { return control<fw::Textget>(QStringLiteral("tbkname")); }
fw::Opkey* CtmWindow::place() const { return control<fw::Opkey>(QStringLiteral("placeno")); }

void CtmWindow::showPlace() {
    const QString stored = table().hasRow() ? table().text(QStringLiteral("placeno")).trimmed() : QString();
    // indexOf gives -1 for text that is not in the list, which becomes 0, no option. 國內 is at
    // index 0 and becomes option 1.
    place()->setValue(int(kPlaces.indexOf(stored)) + 1);
}


QString CtmWindow::lookupKey(const QString& code) const { return codepage::rtrim(code); }

void CtmWindow::query() { queryRecord(); }

void CtmWindow::browse() {
    browseRecords();
}

// Without a current row the code, name and mail address are empty strings, and only the label 客戶
// is filled. The name is the Chinese one, ctmname, not ectmname.
PartyRequest CtmWindow::party() {
    const bool row = table().hasRow();
    auto value = [&](const char* column) { return row ? table().text(QString::fromLatin1(column)) : QString(); };
    return {QStringLiteral("客戶"), value("ctmno"), value("ctmname"), value("email")};
}

void CtmWindow::mail() {
    // The mode test comes first, so party() is not read from a row that is still being typed. A
    // mail wizard that is off ends the call without a message, unlike the caller setting tested in
    // message and dial.
    if (fw::inputMode(pcondflag()) || !mailWizardOn()) return;
    fw::callWindow(QStringLiteral("addmail"), party(), this);
}

void CtmWindow::message() {
    if (fw::inputMode(pcondflag())) return;
    if (setting::wizards::callerId() == QLatin1String("0")) {
        msgbox(QStringLiteral("S 請選購或啟動來電精靈"));
        return;
    }
    fw::callWindow(QStringLiteral("addmsg"), party(), this);
}

// Blank numbers are skipped together with their comma, so they leave no empty piece behind. With
// tel1 "21 ", a blank tel2, mobtel "09" and an empty tellist the result is "21,09,".
QString CtmWindow::dialText(const QString& tel1, const QString& tel2, const QString& mobtel, const QString& tellist) {
    QString text;
    for (const QString& n : {tel1, tel2, mobtel})
        if (!n.trimmed().isEmpty()) text += n.trimmed() + u',';
    return text + tellist.trimmed();
}

QStringList CtmWindow::dialNumbers(const QString& text) {
    // The text "21,09," splits into "21", "09" and an empty piece, and the last one is dropped.
    // split returns at least one piece even for an empty text, so removeLast has something to
    // remove.
    QStringList pieces = text.split(u',');
    pieces.removeLast();  // what follows the last comma
    return pieces;
}

// Writes the numbers to a temporary table, names that table in the shared state, runs the callout
// window over it and then erases it.
void CtmWindow::dial() {
    if (fw::inputMode(pcondflag())) return;
    if (setting::wizards::callerId() == QLatin1String("0")) {
        msgbox(QStringLiteral("S 請選購或啟動來電精靈"));
        return;
    }
    db::Cursor& t = table();
    const bool row = t.hasRow();
    auto value = [&](const char* column) { return row ? t.text(QString::fromLatin1(column)) : QString(); };
    const QString text = dialText(value("tel1"), value("tel2"), value("mobtel"), value("tellist"));
    if (text.trimmed().isEmpty()) {
        msgbox(QStringLiteral("S 未輸入任何電話可以撥號"));
        return;
    }
    const QString path = rt::tempfile(QStringLiteral("F"));
    // The alias is copied right after tempfile, so a later change of _xalias during this call
    // can't affect the list's name.
    const QString alias = rt::state()._xalias.toLower();
    db::Cursor& list = rt::createdbf(session(), path, {QStringLiteral("tel C(30)"), QStringLiteral("rem C(30)")});
    for (const QString& n : dialNumbers(text)) {
        list.append();
        // The cut at 30 matches the width of the tel column created above.
        list.setValue(QStringLiteral("tel"), codepage::big5Left(n, 30));
    }
    list.top();
    // The request passed to callout is empty, so the alias has to be in the shared state before
    // the window opens.
    rt::state().cTfile = alias;
    fw::callWindow(QStringLiteral("callout"), {}, this);
    // The table must last until callWindow has returned, so erasing it comes last.
    rt::erasetemp(session(), path);
}

QWidget* CtmWindow::openDetails() {
    // The request hands over the current mode and this window; the satellite starts in that mode
    // and works on this window's session.
    return rt::openWindow(QStringLiteral("ctmm"), 0, 0, fw::DialogRequest{pcondflag(), this});
}

QWidget* CtmWindow::openContacts() {
    return rt::openWindow(QStringLiteral("attention"), 0, 0, fw::DialogRequest{pcondflag(), this});
}

QWidget* makeCtm(const rt::WindowArgs& args) {
    QDialog* d = fw::asModal(new CtmWindow(args));
    d->setWindowModality(Qt::ApplicationModal);
    d->setWindowState(Qt::WindowMaximized);
    return d;
}

}  // namespace zq::md
