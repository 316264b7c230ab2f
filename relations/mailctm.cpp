/*
 * Builds the bulk mail window around a temporary work table with one row for each listed customer.
 * The constructor creates the table and the controls, and rows() finds the table again by its
 * alias. query() replaces its rows with the customers that meet the filters, tickAll() and the
 * grid change the marks, and codeLeft() refills a row whose code was edited. send() first removes
 * the rows that get no mail, then calls sendOne() row by row and reports the result. The
 * destructor erases the table, so the list lives as long as the window.
 */
#include "relations/mailctm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/controls.h"
#include "framework/fields.h"
#include "framework/lookupfields.h"
#include "framework/lookups.h"
#include "framework/pickgrid.h"
#include "framework/querywindow.h"
#include "framework/xbrowse.h"
#include "masterdata/lookctm.h"
#include "platform/codepage/codepage.h"
#include "relations/addmail.h"
#include "relations/dial.h"
#include "runtime/dataenv.h"
#include "runtime/msgbox.h"
#include "runtime/state.h"
#include "runtime/tables.h"

namespace zq::relations {

namespace {

const QString kTick = QStringLiteral("sendmark");
// The customer fields the list shows and refills, in the list's order.
const QStringList kShown{QStringLiteral("ctmno"),  QStringLiteral("ctmname"), QStringLiteral("tel1"),
                         QStringLiteral("fax1"),   QStringLiteral("addressc"), QStringLiteral("email")};

QString ctmTable() { return rt::database().dialect().qualified(QStringLiteral("st"), QStringLiteral("ctm")); }

}  // namespace

// The mark may come back as a Decimal or as a plain integer, so both forms are compared with 1. A
// null or any other number counts as not ticked.
bool ticked(const db::Cursor& row) {
    const QVariant v = row.value(kTick);
    return v.metaType() == QMetaType::fromType<Decimal>() ? v.value<Decimal>() == Decimal(1) : v.toInt() == 1;
}

Mailctm::Mailctm(const rt::WindowArgs& args) : StdForms(QStringLiteral("mailctm")) {
    setWindowTitle(QStringLiteral("客戶整批郵件發送"));
    pxytype = 3;
    auto* l = new QVBoxLayout(form());

    m_range = new fw::PchoiceW(form());
    m_range->slabel1()->setText(QStringLiteral("客戶代號 從"));
    for (fw::Bgetkey* f : {m_range->xbeginno(), m_range->xendno()}) md::pickCustomer(*f);
    m_range->xendno()->pdispvalue = 2;
    l->addWidget(m_range);
    auto* areaRow = new QHBoxLayout;
    m_area = textField(form(), QStringLiteral("areano"), QStringLiteral("郵遞區號"), 10);
    areaRow->addWidget(m_area);
    areaRow->addWidget(new QLabel(QStringLiteral("(空白表全部)"), form()));
    areaRow->addStretch();
    l->addLayout(areaRow);
    m_address = textField(form(), QStringLiteral("addressc"), QStringLiteral("地        址 從"), 50);
    l->addWidget(m_address);
    auto* queryRow = new QHBoxLayout;
    auto* queryButton = new fw::Scmdbtn(QStringLiteral("查詢資料"), form());
    queryButton->setObjectName(QStringLiteral("querybtn"));
    connect(queryButton, &QPushButton::clicked, this, &Mailctm::query);
    auto* tickButton = new fw::Scmdbtn(QString(), form());
    tickButton->setObjectName(QStringLiteral("tickbtn"));
    tickButton->setToolTip(QStringLiteral("全選/全不選"));
    fw::setPicture(tickButton, QStringLiteral("zqyes.bmp"));
    connect(tickButton, &QPushButton::clicked, this, &Mailctm::tickAll);
    queryRow->addWidget(queryButton);
    queryRow->addWidget(tickButton);
    queryRow->addStretch();
    l->addLayout(queryRow);

    // The work list: the shown customer fields, the area code and the tick.
    m_path = rt::tempfile(QStringLiteral("F"));
    // The alias is read from shared state straight after tempfile(), so keep these two lines
    // together. From here on rows() depends on this name.
    m_alias = rt::state()._xalias.toLower();
    const db::TableDef* ctm = database().findTable(QStringLiteral("st"), QStringLiteral("ctm"));
    QStringList clauses;
    // The work columns take their types from the customer table itself, so values copied by
    // query() fit without conversion. The field pointer is used untested, so a name added to
    // kShown must exist in ctm.
    for (const QString& f : kShown + QStringList{QStringLiteral("areano")})
        clauses << f + u' ' + ctm->field(f)->typeText();
    rt::createdbf(session(), m_path, clauses << kTick + QStringLiteral(" N(1,0)"));
    m_list = new fw::Xbrowse(form(), QStringLiteral("xbrowse1"));
    m_list->pbrowselect = m_alias;
    fw::GridColumn code{kShown[0], QStringLiteral("客戶代號"), 10};
    code.lookup = fw::GridColumn::Lookup{QStringLiteral("seekctm"), QStringLiteral("ctm"), QStringLiteral("ctmn"),
                                         QStringLiteral("ctmno")};
    // Runs when the user leaves the code cell. The code, the e-mail and the tick can be edited in
    // the grid; the other columns come from the customer record.
    code.left = [this] { codeLeft(); };
    fw::GridColumn tick{kTick, QStringLiteral("通知"), 4};
    tick.check = true;
    m_list->setColumns({code,
                        {.field = kShown[1], .caption = QStringLiteral("客戶名稱"), .chars = 20, .readOnly = true},
                        {.field = kShown[2], .caption = QStringLiteral("電話"), .chars = 14, .readOnly = true},
                        {.field = kShown[3], .caption = QStringLiteral("傳真"), .chars = 14, .readOnly = true},
                        {.field = kShown[4], .caption = QStringLiteral("公司地址"), .chars = 24, .readOnly = true},
                        {kShown[5], QStringLiteral("E-MAIL"), 24},
                        tick});
    m_list->scmdbtn1()->hide();
    m_list->scmdbtn3()->hide();
    l->addWidget(m_list, 1);

    m_subject = textField(form(), QStringLiteral("subject"), QStringLiteral("主旨"), 150);
    m_subject->penablephrase = true;
    l->addWidget(m_subject);
    m_body = memoBox(form(), l, QStringLiteral("mailtext"), QStringLiteral("發送內容"));
    // sendButtons() adds the button row to the layout and returns the button that is wired to
    // send().
    connect(sendButtons(this, l, QStringLiteral("E-Mail"), QStringLiteral("結束作業")), &QPushButton::clicked, this,
            &Mailctm::send);
    resize(1240, 600);
    initialize(args);
    setPcondflag(fw::ModeEdit);
}

Mailctm::~Mailctm() { rt::erasetemp(session(), m_path); }

db::Cursor& Mailctm::rows() { return session().at(m_alias); }

void Mailctm::query() {
    // Both ends of the code range are included. They are cut to 10 by big5Left and right-trimmed
    // before the comparison.
    fw::Condition where{QStringLiteral("ctmno >= ? AND ctmno <= ?"),
                        {codepage::rtrim(codepage::big5Left(m_range->xbeginno()->text(), 10)),
                         codepage::rtrim(codepage::big5Left(m_range->xendno()->text(), 10))}};
    // A blank area code adds no condition. Each added condition appends its value at once, because
    // placeholders are filled by position: with an area and an address part, the values are from,
    // to, area, then those of containsText().
    if (const QString area = m_area->text1()->text().trimmed(); !area.isEmpty()) {
        where.sql += QStringLiteral(" AND areano = ?");
        where.values << area;
    }
    if (const QString part = m_address->text1()->text().trimmed(); !part.isEmpty()) {
        const fw::Condition c = fw::containsText(QStringLiteral("addressc"), part);
        where.sql += QStringLiteral(" AND ") + c.sql;
        where.values << c.values;
    }
    // The matches go into a cursor of their own, freed when this function ends. The work list is a
    // separate table, so editing or removing its rows does not touch the customer records.
    std::unique_ptr<db::Cursor> found =
        fw::selectRows(database(), QStringLiteral("ctm"), where, QStringLiteral("ctmno"), rt::tempfile(QStringLiteral("C")).toLower());
    db::Cursor& list = rows();
    // Empties the list by removing the top row until none is left; the loop ends because each
    // removal lowers rowCount().
    while (list.rowCount() > 0) {
        list.top();
        list.remove();
    }
    for (found->top(); found->hasRow(); found->skip()) {
        list.append();
        for (const QString& f : kShown + QStringList{QStringLiteral("areano")}) list.setValue(f, found->value(f));
        // New rows start unticked, so nobody is mailed until the user ticks a row or uses
        // tickAll().
        list.setValue(kTick, 0);
    }
    list.top();
    m_list->refresh();
    // With no match the focus goes to the exit button, if the form has one.
    if (list.rowCount() == 0) {
        msgbox(QStringLiteral("W無此期間資料"));
        if (auto* exit = form()->findChild<QWidget*>(QStringLiteral("exitbtn"))) exit->setFocus(Qt::OtherFocusReason);
    }
}

void Mailctm::tickAll() {
    db::Cursor& list = rows();
    if (list.rowCount() == 0) return;
    list.top();
    // The first row decides for the whole list. Marks 1, 0, 0 all become 0, while marks 0, 1, 1
    // all become 1, so a second press undoes the first.
    const int mark = ticked(list) ? 0 : 1;
    for (int i = 0; i < list.rowCount(); ++i) {
        list.gotoRow(i);
        list.setValue(kTick, mark);
    }
    list.top();
    m_list->refresh();
}

void Mailctm::codeLeft() {
    // The refresh at the end can leave the code cell again and call this method anew; the flag
    // stops that second call.
    if (m_refilling) return;
    db::Cursor& list = rows();
    if (!list.hasRow()) return;
    const QString code = codepage::rtrim(list.text(kShown[0]));
    if (code.isEmpty()) return;
    const auto found = database().rows(
        QStringLiteral("SELECT %1 FROM %2 WHERE ctmno = ?").arg(kShown.join(QStringLiteral(", ")), ctmTable()), {code});
    // An unknown code leaves the row as it was, like an empty one above.
    if (found.isEmpty()) return;
    // The SELECT lists the fields in the order of kShown, so value i belongs to kShown[i]. Index 0
    // is the code just typed and is left alone; the e-mail at index 5 is replaced by the stored
    // one.
    for (int i = 1; i < kShown.size(); ++i) list.setValue(kShown[i], found.first().value(i));
    m_refilling = true;  // showing the row again moves the grid's cell
    m_list->refresh();
    m_refilling = false;
}

void Mailctm::send() {
    db::Cursor& list = rows();
    // Only the ticked rows with a code and an address stay.
    for (int i = list.rowCount() - 1; i >= 0; --i) {
        // The loop runs from the last row to the first, so removing a row does not shift the ones
        // still to be visited. With rows 0 to 4, removing row 3 leaves 0 to 2 in place. Removed
        // rows return only through a new query().
        list.gotoRow(i);
        if (!ticked(list) || list.text(kShown[0]).trimmed().isEmpty() ||
            list.text(kShown[5]).trimmed().isEmpty())
            list.remove();
    }
    list.top();
    m_list->refresh();
    // Counted after the removal, so it is the number of mails to be tried.
    const int total = list.rowCount();
    if (total == 0) {
        msgbox(QStringLiteral("W傳送資料未建立!"));
        return;
    }
    const QString subject = m_subject->text1()->text().trimmed();
    // Carriage returns of the memo become CR LF, the line ending of mail text: "a\rb" turns into
    // "a\r\nb". The replacement works on a copy, so the memo box keeps its content.
    const QString text = QString(m_body->value()).replace(u'\r', QStringLiteral("\r\n"));
    QStringList failed;
    for (int i = 0; i < total; ++i) {
        msgbox(QStringLiteral("C傳送郵件中,共%1筆/目前第%2筆").arg(total, 5).arg(i + 1, 5));
        list.gotoRow(i);
        const QString code = list.text(kShown[0]).trimmed(), to = list.text(kShown[5]).trimmed();
        QString why;
        // On failure the reason comes back in why and is stored with the code and address for the
        // closing report.
        if (!sendOne(to, subject, text, QString(), false, &why)) failed << QStringLiteral("%1 %2: %3").arg(code, to, why);
    }
    // Takes away the progress message that the loop rewrote for each mail.
    clearWaitWindow();
    list.top();
    m_list->refresh();
    // Successes are derived from the failures: 12 rows with 2 failures report 10 sent, followed by
    // the 2 failure lines.
    QString report = QStringLiteral("S通知郵件傳送完成!\n已傳送 %1 筆").arg(total - failed.size());
    if (!failed.isEmpty())
        report += QStringLiteral("\n傳送失敗 %1 筆:\n").arg(failed.size()) + failed.join(u'\n');
    msgbox(report);
}

QWidget* makeMailctm(const rt::WindowArgs& args) { return fw::asModal(new Mailctm(args)); }

}  // namespace zq::relations
