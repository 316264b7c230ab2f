// The to-do window `wkmsg`: the numbered record window over CR table wkmsg.
#include "platform/text/literal.h"
#include "relations/svevent.h"

#include "framework/lookups.h"
#include "runtime/state.h"

namespace zq::relations {

namespace {

// The description is built afresh on each call and returned by value. Fields are appended in the
// order of the calls below, so moving a call changes the order in the description.
fw::RecordDesc wkmsgDesc() {
    using fw::Control;
    fw::RecordDesc d{.name = s("wkmsg"),
                     .title = QStringLiteral("待辦事項建立系統"),
                     .db = s("cr"),
                     .table = s("wkmsg"),
                     .tag = s("wkmsgn"),
                     .key = s("tradeno"),
                     .keyCaption = QStringLiteral("待辦單號"),
                     .keyPick = s("seekwkmsg"),
                     .keyPickTable = s("wkmsg"),
                     .keyPickTag = s("wkmsgn"),
                     .queryWindow = s("wkmsgsfmt"),
                     .browseWindow = s("lookwkmsgbrs"),
                     .helpBar = true};
    // These three helpers capture d by reference and append to it, so they serve only inside this
    // function, before d is returned.
    auto input = [&](const char* column, const char* caption, int col = 0) { addInput(d, column, caption, col); };
    auto staff = [&](const char* column, const char* caption, const char* name) { addStaff(d, column, caption, name); };
    // The caption arrives as a plain char pointer to UTF-8 text, so it goes through fromUtf8; the
    // memos below also set phrase, which the other fields built here directly do not.
    auto memo = [&](const char* column, const char* caption) {
        d.fields << fw::FieldDesc{.column = s(column), .caption = QString::fromUtf8(caption),
                                  .control = Control::Memo, .phrase = true};
    };
    input("tradedate", "建檔日期");
    input("tradetime", "建檔時間");
    input("wksub", "待辦主旨");
    input("kindno", "待辦類別");
    input("msgtype", "處理狀況");
    // The limits 0 and 9 must agree with the "(0~9)" text shown after the field.
    d.fields << fw::FieldDesc{.column = s("impmark"), .caption = QStringLiteral("急迫度"), .control = Control::Spin,
                              .after = s("(0~9)"), .min = 0, .max = 9};
    staff("tsalesno", "建檔人員", "tsalesname");
    staff("salesno", "處理人員", "salesname");
    staff("chsalesno", "轉交人員", "chsalesname");
    input("rcdate", "接單日期", 1);
    input("rctime", "接單時間", 1);
    input("pshipdate", "預計完成", 1);
    input("pshiptime", "預計時間", 1);
    input("okdate", "結案日期", 1);
    input("oktime", "結案時間", 1);
    d.fields << fw::FieldDesc{.column = s("wkhour"), .caption = QStringLiteral("處理時數"), .col = 1,
                              .picture = s("999999"), .after = QStringLiteral("(分)")};
    memo("wkmemo", "待辦內容");
    memo("ntflister", "通知人員");
    memo("keepmemo", "處理說明");
    memo("okmemo", "結案說明");
    // A button is named after its column: tradedate gives "tradedatebtn", placed beside tradedate.
    // The same four columns stand in the dates and calendars lists of the constructor, so a new
    // date column belongs in all three places.
    for (const char* date : {"tradedate", "rcdate", "pshipdate", "okdate"})
        d.buttons << fw::ButtonDesc{.name = s(date) + s("btn"), .tip = QStringLiteral("萬年曆"),
                                    .picture = s("zqcala.bmp"), .beside = s(date)};
    return d;
}

}  // namespace

// Columns are named here as plain strings, and each one is also declared in wkmsgDesc(); renaming
// a column means changing both. The staff pairs repeat the code and name columns of the staff()
// calls there.
WkmsgWindow::WkmsgWindow(const rt::WindowArgs& args)
    : NumberedWindow(wkmsgDesc(),
                     {.kind = rt::DocKind::Todo,
                      .dateColumn = s("tradedate"),
                      .dateMissing = QStringLiteral("X　建檔日期未輸入"),
                      .dates = {s("tradedate"), s("rcdate"), s("pshipdate"), s("okdate")},
                      .times = {s("tradetime"), s("rctime"), s("pshiptime"), s("oktime")},
                      .calendars = {s("tradedate"), s("rcdate"), s("pshipdate"), s("okdate")},
                      .staff = {{s("tsalesno"), s("tsalesname")},
                                {s("salesno"), s("salesname")},
                                {s("chsalesno"), s("chsalesname")}}}) {
    // The check is added after the base has built the window from the description, and before
    // finish(args) completes it.
    addCheck(s("okmark"), QStringLiteral("已結案"));
    resize(900, 640);
    finish(args);
    // The to-do items have no print of their own.
    if (QAbstractButton* print = cmd()->button(s("prnbtn"))) print->hide();
}

// "ADD" after the menu pair: modal, on a new item at once.
QWidget* makeWkmsg(const rt::WindowArgs& args) {
    auto* w = new WkmsgWindow(args);
    // The item is started after asModal has wrapped the window, and the wrapper is what the caller
    // gets, not w itself.
    if (args.as<rt::OpenAt>().key == QLatin1String("ADD")) {
        QWidget* modal = fw::asModal(w);
        w->newItem();
        return modal;
    }
    // Without "ADD" the plain window is returned, maximized; the 900 by 640 set in the constructor
    // is then its size when restored.
    w->setWindowState(Qt::WindowMaximized);
    return w;
}

}  // namespace zq::relations
