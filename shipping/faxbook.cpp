/*
 * Edits the fax and e-mail book and sends or prints the document on the screen. A description
 * built by faxbookDesc gives RecordWindow the fields, and its callbacks lead back into the window
 * when the date or customer field is left. For a new document the date comes first: leaving it
 * shows a preview number, and save draws the real one before the base class writes the record. The
 * customer code fills in the addressee from ctm, which the constructor opens and orders for that
 * search. Mail, print and browse all start from the current record.
 */
#include "shipping/faxbook.h"

#include <QFileDialog>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "documents/document.h"
#include "framework/controls.h"
#include "framework/lookups.h"
#include "platform/codepage/codepage.h"
#include "platform/db/cursor.h"
#include "platform/text/literal.h"
#include "platform/text/text.h"
#include "runtime/docno.h"
#include "runtime/mail.h"
#include "runtime/msgbox.h"
#include "runtime/state.h"

namespace zq::shipping {

namespace {

const QString kTable = QStringLiteral("faxbook");

// The mail button whose click is the window's own sending.
class FaxMail : public fw::Msmail {
public:
    // The sending comes in as a callback, so the button knows nothing of the record; the window
    // passes its own mail method.
    FaxMail(QWidget* parent, std::function<bool()> send) : Msmail(parent), m_send(std::move(send)) {}
    bool send() override { return m_send(); }

private:
    std::function<bool()> m_send;
};

// A text for a header line of a mail: its line breaks become blanks, trimmed.
QString oneLine(QString text) {
    // A whole run of breaks counts as one, so "a\r\nb" becomes "a b" with a single blank. The
    // expression is static and is compiled once.
    static const QRegularExpression breaks(QStringLiteral("[\r\n]+"));
    return text.replace(breaks, QStringLiteral(" ")).trimmed();
}

// The window pointer arrives while its base class is still unconstructed. It may be stored in the
// callbacks here, but must not be used until the constructor has run.
fw::RecordDesc faxbookDesc(FaxbookWindow* w) {
    using fw::Control;
    fw::RecordDesc d{.name = kTable,
                     .title = QStringLiteral("傳真文件書信處理"),
                     .db = s("wk"),
                     .table = kTable,
                     .tag = s("faxbookn"),
                     .key = s("tradeno"),
                     .keyCaption = QStringLiteral("文件編號"),
                     .queryWindow = s("faxsfmt"),
                     .browseWindow = s("lookfaxbrs"),
                     .printWindow = s("pfaxbook"),
                     .dated = true,
                     .helpBar = true};
    auto input = [&](const char* column, const char* caption, int col = 0) {
        d.fields << fw::FieldDesc{.column = s(column), .caption = QString::fromUtf8(caption), .col = col};
    };
    input("datadate", "日  期");
    // Has to follow the input call above, which adds the field that is looked up here.
    d.field(u"datadate").left = [w] { w->dateLeft(); };
    d.fields << fw::FieldDesc{.column = s("ctmno"), .caption = QStringLiteral("客戶代號"), .control = Control::Lookup,
                              .lookup = {s("seekctm"), s("ctm"), s("ctmn"), s("ctmno")},
                              .left = [w] { w->customerLeft(); }};
    input("ctmname", "客戶名稱");
    input("attention", "ATTN.");
    input("ccpeople", "C.C.");
    input("faxno", "FAX.NO.");
    input("fromwho", "FROM.");
    input("email", "EMAIL");
    input("addfile", "郵件附件");
    input("mainsub", "主     題");
    d.fields << fw::FieldDesc{.column = s("remark"), .caption = QStringLiteral("內    容"), .control = Control::Memo};
    d.buttons = {{.name = s("calebtn"), .tip = QStringLiteral("萬年曆"), .picture = s("zqcala.bmp"),
                  .beside = s("datadate")},
                 {.name = s("filebtn"), .tip = QStringLiteral("輸選擇附件檔案"), .picture = s("zqseek.bmp"),
                  .beside = s("addfile")}};
    return d;
}

}  // namespace

FaxbookWindow::FaxbookWindow(const rt::WindowArgs& args) : RecordWindow(faxbookDesc(this)) {
    setWindowModality(Qt::ApplicationModal);
    db::Cursor* ctm = session().cursor(s("ctm"));
    // The session may already have ctm open from another window; that cursor is then shared, along
    // with the order and position set below.
    if (!ctm) ctm = &session().openTable(s("st"), s("ctm"));
    // customerLeft seeks by customer code and relies on this order being in force.
    ctm->setOrderTag(s("ctmn"));
    ctm->top();

    m_mail = new FaxMail(form(), [this] { return mail(); });
    outerLayout()->addWidget(m_mail);

    sales::todayOnEntry(*this, s("datadate"));
    connect(button(s("calebtn")), &QPushButton::clicked, this, &FaxbookWindow::calendar);
    connect(button(s("filebtn")), &QPushButton::clicked, this, &FaxbookWindow::pickAttachment);
    cmd()->setClick(s("newbtn"), [this] { newDocument(); });
    cmd()->printprg = [this] { print(); };
    nav()->browseAction = [this] { browse(); };
    // The number of a new document comes from its date, so the key cannot be typed in that mode.
    // The calendar and file buttons write into the record and work only in the input modes.
    auto follow = [this](int mode) {
        key()->setEnabled(mode != fw::ModeNew);
        for (const char* b : {"calebtn", "filebtn"}) button(s(b))->setEnabled(fw::inputMode(mode));
    };
    connect(this, &fw::StdForms::modeChanged, this, follow);
    // The signal reports later changes of mode, so the opening mode has to be applied by hand.
    follow(pcondflag());
    resize(760, 560);
    finish(args);
}

fw::Textget* FaxbookWindow::remarks() const { return control<fw::Textget>(s("remark")); }

void FaxbookWindow::newDocument() {
    newRecord();
    // newRecord may come back without having entered new mode; the key and the focus are then left
    // alone.
    if (pcondflag() != fw::ModeNew) return;
    key()->setEnabled(false);
    edit(s("datadate"))->setFocus(Qt::OtherFocusReason);
}

void FaxbookWindow::dateLeft() {
    // Changing the date of a document already on file does not renumber it.
    if (pcondflag() != fw::ModeNew || !table().hasRow()) return;
    const QDate date = table().value(s("datadate")).toDate();
    // OK sends the user back to the date. Any other reply goes on with the invalid date.
    if (!date.isValid() && msgbox(txt(u"X傳真日期未輸入")) == IdOk) {
        edit(s("datadate"))->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Without a date nothing is drawn: the number stays blank and Save refuses.
    const rt::Answer<QString> number = rt::docno(database(), rt::DocKind::Faxbook, s("0"), date);
    if (!number.warning.isEmpty()) msgbox(number.warning);
    // A failed preview clears the field, so a number shown for an earlier date does not linger.
    table().setValue(s("tradeno"), number ? number.value : QString());
    key()->setEnabled(false);
    refresh();
}

void FaxbookWindow::customerLeft() {
    if (!table().hasRow()) return;
    // The code is cut to ten Big5 columns and trimmed before the seek; a blank one is not looked
    // up at all.
    const QString code = codepage::big5Left(table().text(s("ctmno")), 10).trimmed();
    db::Cursor& ctm = session().at(s("ctm"));
    const bool found = !code.isEmpty() && ctm.seekValues({code});
    // An unknown code leaves name, ATTN. and FAX.NO. as typed, so a customer who is not on file
    // can still be written to.
    if (!found) return;
    table().setValue(s("ctmname"), ctm.text(s("ectmname")).trimmed());
    table().setValue(s("attention"), ctm.text(s("attention")).trimmed());
    table().setValue(s("faxno"), ctm.text(s("fax1")).trimmed());
    refresh();
}

// Repeats the date check of dateLeft, since Save can be reached with the date still blank. The "1"
// passed to docno takes the number, where the "0" in dateLeft only previews it; the result
// replaces the preview and may differ from it.
bool FaxbookWindow::drawNumber() {
    const QDate date = table().value(s("datadate")).toDate();
    if (!date.isValid()) {
        msgbox(txt(u"W傳真日期未輸入"));
        edit(s("datadate"))->setFocus(Qt::OtherFocusReason);
        return false;
    }
    const rt::Answer<QString> number = rt::docno(database(), rt::DocKind::Faxbook, s("1"), date);
    // A warning is shown whether or not a number came with it; only a missing number stops the
    // save.
    if (!number.warning.isEmpty()) msgbox(number.warning);
    if (!number) return false;
    table().setValue(s("tradeno"), number.value);
    refresh();
    return true;
}

std::optional<fw::SaveOutcome> FaxbookWindow::save() {
    // Drawing comes before the base save so that the record is written under its final number.
    // Other modes skip it and keep the number they have.
    if (pcondflag() == fw::ModeNew && table().hasRow() && !drawNumber()) return std::nullopt;
    return RecordWindow::save();
}

bool FaxbookWindow::takeAttachment(const QString& path) {
    if (!fw::inputMode(pcondflag()) || !table().hasRow()) return false;
    const int width = edit(s("addfile"))->fieldDef().width;
    // Measured in Big5 width, not characters: a path of 30 characters, 10 of them Chinese, needs
    // 40 columns. A field width of zero or less switches the check off.
    if (width > 0 && codepage::big5Width(path) > width) {
        msgbox(QStringLiteral("W附件檔路徑超過欄位長度 %1,無法存入,請將檔案移至較短的路徑").arg(width));
        return false;
    }
    table().setValue(s("addfile"), path);
    refresh();
    return true;
}

void FaxbookWindow::pickAttachment() {
    if (!fw::inputMode(pcondflag()) || !table().hasRow()) return;
    QFileDialog dlg(this, QStringLiteral("請選擇檔案:"));
    dlg.setObjectName(s("pickattachment"));
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setLabelText(QFileDialog::Accept, QStringLiteral("選擇"));
    // Closing the dialog without a choice keeps the path already in the record.
    if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty()) takeAttachment(dlg.selectedFiles().first());
    refresh();
}

void FaxbookWindow::calendar() { calendarFor(s("datadate")); }

bool FaxbookWindow::mail() {
    // The fields write what is typed into the record: it holds what the screen shows.
    db::Cursor& t = table();
    if (!t.hasRow()) return false;
    // Recipient and subject are flattened to one line each, while the remark keeps its line breaks
    // as the body of the mail.
    return rt::zqmailOrWarn(oneLine(t.text(s("email"))), oneLine(t.text(s("mainsub"))), t.text(s("remark")),
                            t.text(s("addfile")).trimmed());
}

void FaxbookWindow::print() {
    // Without a record the print window is opened at an empty number.
    const QString number = table().hasRow() ? table().text(s("tradeno")) : QString();
    fw::callWindow(s("pfaxbook"), rt::OpenAt{number}, this);
    refresh();
}

void FaxbookWindow::browse() {
    const QString code = browseAll();
    // A blank answer leaves the window where it was.
    if (!code.trimmed().isEmpty()) seekOrTop(code);
    else refresh();
}

}  // namespace zq::shipping
