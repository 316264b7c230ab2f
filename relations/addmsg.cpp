/*
 * Records messages about a customer as rows of cr.svevent and shows the earlier ones. save() makes
 * its checks, draws a number and writes the row in one transaction. showHistory() runs a query
 * into a temporary cursor and passes its name to the viewer through the shared runtime state. Both
 * work under temporary aliases and close them before returning, so other cursors of the session
 * stay as they are.
 */
#include "relations/addmsg.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTime>
#include <QVBoxLayout>

#include "framework/controls.h"
#include "framework/fields.h"
#include "framework/lookupfields.h"
#include "framework/lookups.h"
#include "masterdata/partners.h"
#include "platform/codepage/codepage.h"
#include "platform/db/cursor.h"
#include "platform/db/engines.h"
#include "platform/text/literal.h"
#include "platform/text/text.h"
#include "relations/svevent.h"
#include "runtime/msgbox.h"
#include "runtime/state.h"
#include "runtime/tables.h"
#include "schema/schema.h"

namespace zq::relations {

fw::GridColumn memoStart(const QString& column, const QString& caption, int bytes) {
    // The column gets a name of its own, such as `askmemostart` for `askmemo`, and its text is
    // computed from the full memo in the same row. The cut counts Big5 bytes, not characters.
    fw::GridColumn c{column + s("start"), caption};
    c.compute = [column, bytes](const db::Cursor& cur, const QVector<QVariant>& v) {
        return codepage::big5Left(v.value(cur.columnIndex(column)).toString().trimmed(), bytes);
    };
    return c;
}

void showHistory(fw::StdForms* owner, const fw::Condition& where, const QStringList& order,
                 const QString& emptyMessage) {
    db::Database& db = owner->database();
    const db::TableDef& def = schema::registry().tableDef(s("cr"), s("svevent"));
    QVector<db::QueryColumn> columns;
    for (const db::FieldDef& f : def.fields) columns << db::QueryColumn::of(def, s("t"), f.name);
    QStringList orders;
    for (const QString& o : order) {
        // An entry is a field name with an optional " DESC": "tradedate DESC" gives the field
        // `tradedate` and keeps the direction. Any other text after the name is dropped.
        const QString name = o.section(u' ', 0, 0);
        const db::FieldDef* f = def.field(name);
        // An unknown field name stops here, before any SQL is run.
        if (!f) throw db::SchemaError(("no field " + name + " in cr.svevent").toStdString());
        const QString col = db::Dialect::quote(f->name);
        // Character fields go through the dialect's text ordering; other types are ordered by the
        // plain column.
        orders << (f->type == db::FieldType::C ? db.dialect().textOrder(col) : col) +
                      (o.endsWith(s(" DESC")) ? s(" DESC") : QString());
    }
    QString sql = QStringLiteral("SELECT %1 FROM %2 t").arg(db::selectList(columns), fw::sqlTableName(db, def));
    // The condition's text goes in as it stands and only its values are bound, so a caller must
    // quote its column names itself, as history() does.
    if (!where.sql.isEmpty()) sql += s(" WHERE ") + where.sql;
    if (!orders.isEmpty()) sql += s(" ORDER BY ") + orders.join(s(", "));
    const QString alias = rt::tempfile(s("C")).toLower();
    std::unique_ptr<db::Cursor> hits = db::Cursor::fromQuery(db, sql, where.values, alias, db::columnTypes(columns));
    // Without hits the viewer is not opened. The cursor was never added to the session, so it is
    // simply freed on return.
    if (hits->rowCount() == 0) {
        msgbox(emptyMessage);
        return;
    }
    db::DataSession& session = owner->session();
    // The session takes over the cursor here. It must hold the rows until callWindow() returns,
    // and the alias must be in the state before the call.
    session.add(std::move(hits)).top();
    rt::state().cTfile = alias;
    fw::callWindow(s("looksvev1"), {}, owner);
    session.close(alias);
}

AddMsg::AddMsg(const rt::WindowArgs& args) : StdForms(s("addmsg")) {
    setWindowTitle(QStringLiteral("留言記錄視窗"));
    pxytype = 5;
    const auto party = args.as<md::PartyRequest>();
    auto* l = new QVBoxLayout(form());
    auto* grid = new QGridLayout;
    m_code = plainField(form(), s("ctmno"), QStringLiteral("代        號"), db::FieldType::C, 10);
    m_code->setValue(party.no);
    // The code is locked because save(), history() and mail() all read the customer from this
    // field.
    m_code->setEnabled(false);
    m_type = plainField(form(), s("ttype"), QStringLiteral("類別"), db::FieldType::C, 10);
    m_type->setValue(party.type);
    m_type->setEnabled(false);
    m_name = plainField(form(), s("ctmname"), QStringLiteral("名　　稱"), db::FieldType::C, 50);
    m_name->setValue(party.name);
    m_sales = salesField(form(), QStringLiteral("轉交業務"));
    m_salesName = plainField(form(), s("salesname"), QString(), db::FieldType::C, 30);
    m_salesName->setEnabled(false);
    m_reply = plainField(form(), s("svokdate"), QStringLiteral("預計回覆日期"), db::FieldType::D, 0);
    m_memo = new fw::Textget(form());
    m_memo->setObjectName(s("askmemo"));
    m_memo->penablephrase = true;
    grid->addWidget(m_code, 0, 0);
    grid->addWidget(m_type, 0, 1);
    grid->addWidget(m_name, 1, 0, 1, 2);
    grid->addWidget(m_sales, 2, 0);
    grid->addWidget(m_salesName, 2, 1);
    grid->addWidget(m_reply, 3, 0);
    grid->addWidget(new fw::Slabel(QStringLiteral("留        言"), form()), 4, 0);
    grid->addWidget(m_memo, 5, 0, 1, 2);
    l->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* name, const char* caption) { return rowButton(form(), buttons, name, caption); };
    m_save = button("savebtn", "留言");
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    connect(button("histbtn", "歷史"), &QPushButton::clicked, this, &AddMsg::history);
    connect(button("mailbtn", "傳郵件"), &QPushButton::clicked, this, &AddMsg::mail);
    connect(button("exitbtn", "離開"), &QPushButton::clicked, this, [this] { release(); });
    l->addLayout(buttons);
    // The name beside the code is looked up when editing of the code ends, not at each key.
    connect(m_sales->text1(), &QLineEdit::editingFinished, this, &AddMsg::showName);
    initialize(args);
    setPcondflag(fw::ModeEdit);
}

void AddMsg::showName() { m_salesName->setValue(salesName(session(), m_sales->text1()->text())); }

bool AddMsg::save() {
    if (!pairAllows(7, 4, 2)) {
        msgbox(txt(u"W使用權限不足,不可使用此功能"));
        return false;
    }
    // The checks run from the user's right to the typed fields, and each one returns before a
    // number is drawn or a row written.
    if (rt::docmode(rt::DocKind::Message) == QLatin1String("1")) {
        msgbox(QStringLiteral("S留言單號要設定為流水號"));
        return false;
    }
    // Trimming serves only this test; the memo is stored as typed, with its blanks and line
    // breaks.
    if (m_memo->value().trimmed().isEmpty()) {
        msgbox(QStringLiteral("S未輸入留言內容"));
        return false;
    }
    const QString sales = m_sales->text1()->text().trimmed();
    if (sales.isEmpty()) {
        msgbox(QStringLiteral("S未輸入轉交業務"));
        return false;
    }
    const QDate today = QDate::currentDate();
    // The number is drawn after the checks and before the transaction opens. An empty one ends the
    // save without a further message here.
    const QString number = drawNumber(database(), rt::DocKind::Message, s("1"), today, s("svevent"));
    if (number.isEmpty()) return false;
    const QString code = m_code->value().toString();
    // A customer not found gives an empty table, so the contact fields below are set to blank and
    // the save goes on.
    const QHash<QString, QString> contact = customerContact(session(), code).value_or(QHash<QString, QString>{});
    bool ok = false;
    const QString alias = rt::tempfile(s("C")).toLower();
    db::Cursor& t = session().openTable(s("cr"), s("svevent"), alias);
    try {
        db::Transaction tx(database());
        t.append();
        // The first field that refuses its value ends the chain, and `ok` then keeps the later
        // steps from running, the commit included.
        ok = t.setValue(s("tradeno"), number) && t.setValue(s("ctmno"), code.trimmed()) &&
             t.setValue(s("ctmname"), m_name->value().toString().trimmed()) && t.setValue(s("salesno"), sales) &&
             t.setValue(s("svokdate"), m_reply->value()) && t.setValue(s("askmemo"), m_memo->value()) &&
             t.setValue(s("tradedate"), today) &&
             t.setValue(s("tradetime"), QTime::currentTime().toString(s("hh:mm")));
        // The customer's own contact fields, the name excepted (it is typed here).
        for (const QString& c : contactColumns())
            if (c != s("ctmname")) ok = ok && t.setValue(c, contact.value(c));
        ok = ok && t.tableupdate(false);
        if (ok) tx.commit();
    } catch (const db::DbError&) {
        // A database error ends the same way as a refused value, so there is one clean-up path for
        // both.
        ok = false;
    }
    // After a failure the appended row may still be pending in the cursor, so it is reverted
    // before the cursor is closed.
    if (!ok) t.tablerevert(true);
    session().close(alias);
    if (!ok) {
        msgbox(txt(u"S存檔不成功,請重存!"));
        return false;
    }
    msgbox(QStringLiteral("S 留言完成!"));
    // Only a stored message clears the inputs; after a failure they stay for another try. Code and
    // type remain, so the window still belongs to the same customer.
    m_name->setValue(QString());
    m_sales->text1()->setText(QString());
    m_salesName->setValue(QString());
    m_reply->setValue(QDate());
    m_memo->setValue(QString());
    return true;
}

void AddMsg::history() {
    // The code is cut to 10 bytes, the width of its field, and loses its trailing blanks, so "C001
    // " searches for "C001".
    const QString code = codepage::rtrim(codepage::big5Left(m_code->value().toString(), 10));
    showHistory(this, {QStringLiteral("%1 = ?").arg(db::Dialect::quote(s("ctmno"))), {code}}, {s("tradedate DESC")},
                QStringLiteral("S 無此客戶留言記錄"));
}

void AddMsg::mail() {
    if (!md::mailWizardOn()) return;
    const QString code = m_code->value().toString();
    const auto contact = customerContact(session(), code);
    fw::callWindow(s("addmail"),
                   md::PartyRequest{m_type->value().toString(), code, m_name->value().toString(),
                                    contact ? contact->value(s("email")) : QString()},
                   this);
}

QWidget* makeAddmsg(const rt::WindowArgs& args) { return fw::asModal(new AddMsg(args)); }

QWidget* makeLooksvev1(const rt::WindowArgs& args) {
    // The field names must be columns of cr.svevent, which showHistory() selects in full. The two
    // memos are cut to 150 bytes, which is 75 double-byte characters.
    return fw::asModal(new fw::HitList(s("looksvev1"), QStringLiteral("歷史客服記錄瀏覽視窗"),
                                       {{s("tradedate"), QStringLiteral("留言日期")},
                                        {s("tradetime"), QStringLiteral("留言時間")},
                                        memoStart(s("askmemo"), QStringLiteral("留言"), 150),
                                        {s("svokdate"), QStringLiteral("回覆日期")},
                                        {s("salesno"), QStringLiteral("轉交人員")},
                                        memoStart(s("wksos"), QStringLiteral("回覆"), 150)},
                                       0, QString(), args));
}

}  // namespace zq::relations
