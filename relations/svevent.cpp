/*
 * Draws document numbers, looks up customers and staff, and builds the base of the numbered record
 * windows and the message record window on these helpers. A window is driven by a record
 * description, which creates the controls, and by rules that refer to those controls by name, so
 * the names in both must agree. In a new row a number is previewed into the key, and saving()
 * draws again, this time taking one, and overwrites the preview. Handlers change the shared table
 * cursor first and call refresh() afterwards, whose signal also updates the staff names.
 */
#include "relations/svevent.h"

#include <QEvent>
#include <QGridLayout>
#include <QPushButton>
#include <QTime>

#include "framework/controls.h"
#include "framework/fields.h"
#include "framework/lookups.h"
#include "platform/codepage/codepage.h"
#include "platform/db/cursor.h"
#include "platform/db/engines.h"
#include "platform/text/literal.h"
#include "relations/lists.h"
#include "runtime/msgbox.h"
#include "runtime/state.h"
#include "schema/schema.h"

namespace zq::relations {

namespace {

// Only existence matters, so one row is enough. The number is right-trimmed before it is compared
// with the stored key.
bool onFile(db::Database& db, const QString& table, const QString& number) {
    const db::TableDef& def = schema::registry().tableDef(s("cr"), table);
    const QString key = db::Dialect::quote(s("tradeno"));
    return !db.rows(QStringLiteral("SELECT %1 FROM %2 WHERE %1 = ? LIMIT 1").arg(key, fw::sqlTableName(db, def)),
                    {codepage::rtrim(number)})
                .isEmpty();
}

}  // namespace

// In mode "1" the user types the number, so the key stays open in a new row and saving() leaves it
// as typed.
bool drawnNumber(rt::DocKind kind) { return rt::docmode(kind) != QLatin1String("1"); }

// This compares strings, which works because the modes are single digits: "0" and "1" sort below
// "2" and count as undated, "2" and "3" as dated.
bool datedNumber(rt::DocKind kind) { return rt::docmode(kind) >= QLatin1String("2"); }

QString drawNumber(db::Database& db, rt::DocKind kind, const QString& type, const QDate& date, const QString& table) {
    // Numbers typed earlier may be ahead of the book: those are passed over.
    for (int tries = 0; tries < 1000; ++tries) {
        // With type "1" each pass takes a further number. If 41 is drawn but was already typed
        // into an older record, the loop goes round and draws again, giving 42 when the book
        // counts by one.
        const rt::Answer<QString> number = rt::docno(db, kind, type, date);
        if (!number.warning.isEmpty()) msgbox(number.warning);
        // A preview returns on the first pass without looking at the table, so it can show a
        // number that the save will pass over. A failed answer also ends the loop, after its
        // warning has been shown.
        if (!number || type != QLatin1String("1") || !onFile(db, table, number.value)) return number.value;
    }
    // Reached when 1000 numbers in a row were on file. The empty result makes saving() refuse the
    // save.
    return {};
}

// Flags count from 1 and string positions from 0. With the rights "101", flag 2 reads position 1,
// finds "0" and is refused, while flag 3 is allowed. A flag beyond the end of the text reads as
// empty, which is not "0", so it is allowed.
bool pairAllows(int column, int row, int flag) {
    return fw::rightsText({column, row}).mid(flag - 1, 1) != QLatin1String("0");
}

namespace {

// Each contact field of ctm and the message column it goes into.
const struct {
    const char* field;
    const char* column;
} kContact[] = {{"ctmname", "ctmname"}, {"addressc", "address"},   {"tel1", "tel"},
                {"fax1", "fax"},         {"attention", "attention"}, {"email", "email"}};

}  // namespace

// The code is cut to the key's 10 places and trimmed before the lookup, so surplus input can't
// miss the record. An empty optional means nothing was found, which lets the caller keep what is
// already in the contact fields.
std::optional<QHash<QString, QString>> customerContact(db::DataSession& session, const QString& code) {
    const QString key = codepage::rtrim(codepage::big5Left(code, 10)).trimmed();
    if (key.isEmpty()) return std::nullopt;
    db::Database& db = session.database();
    const db::TableDef& def = schema::registry().tableDef(s("st"), s("ctm"));
    QStringList fields;
    // The SELECT list is built in kContact's order, and the loop below reads the values back by
    // position. Both must go over the same array.
    for (const auto& c : kContact) fields << db::Dialect::quote(s(c.field));
    const QVector<QVariantList> rows =
        db.rows(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                    .arg(fields.join(s(", ")), fw::sqlTableName(db, def), db::Dialect::quote(s("ctmno"))),
                {key});
    if (rows.isEmpty()) return std::nullopt;
    QHash<QString, QString> values;
    // The counter runs beside the array: the second pair reads value 1, selected as addressc, and
    // files it under address.
    for (int i = 0; const auto& c : kContact) values[s(c.column)] = rows.first().value(i++).toString();
    return values;
}

const QStringList& contactColumns() {
    // Built once on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const QStringList columns = [] {
        QStringList c;
        for (const auto& f : kContact) c << s(f.column);
        return c;
    }();
    return columns;
}

// The parent owns the new field. The definition made here gives the editor its type and width,
// since there is no table column to take them from.
fw::Getkey* plainField(QWidget* parent, const QString& name, const QString& caption, db::FieldType type, int width) {
    auto* g = new fw::Getkey(parent);
    g->setObjectName(name);
    g->setCaption(caption);
    db::FieldDef d;
    d.name = name;
    d.type = type;
    d.width = width;
    g->text1()->setFieldDef(d);
    return g;
}

// The same four names as in the lookup built by addStaff; a change to the staff lookup has to be
// made in both places.
void pickSales(fw::Fgetkey* key) {
    key->pshowform = s("seeksales");
    key->pshowselect = s("sales");
    key->pshoworder = s("salesn");
    key->pshowkey = s("salesno");
}

fw::Fgetkey* salesField(QWidget* parent, const QString& caption) {
    auto* key = new fw::Fgetkey(parent);
    key->setObjectName(s("salesno"));
    key->setCaption(caption);
    pickSales(key);
    db::FieldDef d;
    d.name = s("salesno");
    d.type = db::FieldType::C;
    d.width = 10;
    key->text1()->setFieldDef(d);
    return key;
}

QPushButton* rowButton(QWidget* parent, QBoxLayout* row, const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(s(name));
    // In a dialog, Qt lets Enter press an auto-default button, so without this, Enter in a text
    // field could trigger the button.
    b->setAutoDefault(false);
    row->addWidget(b);
    return b;
}

void addInput(fw::RecordDesc& d, const char* column, const char* caption, int col) {
    d.fields << fw::FieldDesc{.column = QString::fromLatin1(column), .caption = QString::fromUtf8(caption), .col = col};
}

// Adds two entries, and their order matters: the second is marked to stand beside the first. It
// has no column, so showNames() finds it by the given name and fills it.
void addStaff(fw::RecordDesc& d, const char* column, const char* caption, const char* name) {
    d.fields << fw::FieldDesc{.column = QString::fromLatin1(column), .caption = QString::fromUtf8(caption),
                              .control = fw::Control::Lookup, .col = 1,
                              .lookup = {QStringLiteral("seeksales"), QStringLiteral("sales"), QStringLiteral("salesn"),
                                         QStringLiteral("salesno")}};
    d.fields << fw::FieldDesc{.caption = QStringLiteral("/"), .col = 1, .beside = true, .locked = true,
                              .name = QString::fromLatin1(name), .unbound = true};
}

// A blank code returns before any query is run. The code is matched after trimming both ends.
QString salesName(db::DataSession& session, const QString& code) {
    const QString key = codepage::rtrim(code).trimmed();
    if (key.isEmpty()) return {};
    db::Database& db = session.database();
    const db::TableDef& def = schema::registry().tableDef(s("st"), s("sales"));
    return db
        .scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                    .arg(db::Dialect::quote(s("salesname")), fw::sqlTableName(db, def), db::Dialect::quote(s("salesno"))),
                {key})
        .toString();
}

// ---- NumberedWindow ----

fw::RecordDesc NumberedWindow::withLeaveRules(fw::RecordDesc d, const Rules& rules, NumberedWindow* w) {
    d.field(rules.dateColumn).left = [w] { w->dateLeft(); };
    for (const auto& [code, name] : rules.staff) d.field(code).left = [w] { w->showNames(); };
    return d;
}

// The description is prepared from the parameter before rules is moved into m_rules, as base
// classes are initialised before members. From the constructor body on, only m_rules may be read.
NumberedWindow::NumberedWindow(fw::RecordDesc desc, Rules rules)
    : RecordWindow(withLeaveRules(std::move(desc), rules, this)), m_rules(std::move(rules)) {
    for (const QString& column : m_rules.dates + m_rules.times)
        if (fw::FieldEdit* e = edit(column)) e->installEventFilter(this);
    // The button is found by name: the column tradedate needs a button called tradedatebtn in the
    // description. A column without one is skipped.
    for (const QString& column : m_rules.calendars)
        if (QPushButton* b = button(column + s("btn")))
            connect(b, &QPushButton::clicked, this, [this, column] { calendar(column); });
    // The New button must go through newItem(), not plain doNew(), or the new row would get no
    // date, time or previewed number.
    cmd()->setClick(s("newbtn"), [this] { newItem(); });
    // The browse lists the handler's name too.
    nav()->browseAction = [this] {
        // The fields are copied before the name is added, so the registry's definition stays as it
        // is for other users of the table.
        QVector<db::FieldDef> fields = schema::registry().tableDef(s("cr"), description().table).fields;
        db::FieldDef name;
        name.name = s("salesname");
        name.type = db::FieldType::C;
        name.width = 30;
        fields << name;
        seekOrTop(browseStored(description().browseWindow, browseQuery(database(), description().table), fields));
    };
    connect(this, &fw::StdForms::refreshed, this, &NumberedWindow::showNames);
    // Keeps the key locked just while a new row awaits a drawn number. Any other mode enables it
    // again, which also undoes the lock set in newItem() and dateLeft().
    connect(this, &fw::StdForms::modeChanged, this,
            [this](int mode) { key()->setEnabled(!(mode == fw::ModeNew && drawnNumber(m_rules.kind))); });
}

// Order matters: the row must exist before values are set, and the date must be in it before
// preview() reads it. An undated number is previewed at once, a dated one only when the date field
// is left, because the user may still change the date.
void NumberedWindow::newItem() {
    cmd()->doNew();
    db::Cursor& t = table();
    // doNew() may end without a new row; nothing may be filled in then, or an existing record
    // would be changed.
    if (pcondflag() != fw::ModeNew || !t.hasRow()) return;
    if (m_rules.timeOnNew && !m_rules.times.isEmpty())
        t.setValue(m_rules.times.first(), QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
    if (drawnNumber(m_rules.kind)) {
        t.setValue(m_rules.dateColumn, rt::state()._xtoday);
        key()->setEnabled(false);
        if (!datedNumber(m_rules.kind)) preview();
        edit(m_rules.dateColumn)->setFocus(Qt::OtherFocusReason);
    }
    refresh();
}

// Type "0" takes no number, so this can run again after each change of the date. The number shown
// is provisional until saving() replaces it.
void NumberedWindow::preview() {
    const QString number =
        drawNumber(database(), m_rules.kind, s("0"), table().value(m_rules.dateColumn).toDate(), description().table);
    table().setValue(description().key, number);
    refresh();
}

// Does nothing for undated numbers, which do not depend on the date. In the dated modes the
// preview is drawn anew each time the field is left, so a changed date gives a matching number.
void NumberedWindow::dateLeft() {
    if (pcondflag() != fw::ModeNew || !datedNumber(m_rules.kind) || !table().hasRow()) return;
    if (!table().value(m_rules.dateColumn).toDate().isValid()) {
        if (msgbox(m_rules.dateMissing) == IdOk) edit(m_rules.dateColumn)->setFocus(Qt::OtherFocusReason);
        return;
    }
    key()->setEnabled(false);
    preview();
}

// Fills a field only when it is empty, so a value already entered is kept. The fields are
// recognised by pointer, and only the one entered is redrawn.
bool NumberedWindow::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusIn && fw::inputMode(pcondflag()) && table().hasRow()) {
        db::Cursor& t = table();
        for (const QString& column : m_rules.dates)
            if (watched == edit(column) && !t.value(column).toDate().isValid()) {
                t.setValue(column, rt::state()._xtoday);
                edit(column)->refresh();
            }
        for (const QString& column : m_rules.times)
            if (watched == edit(column) && t.text(column).trimmed().isEmpty()) {
                t.setValue(column, QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
                edit(column)->refresh();
            }
    }
    // The event is passed on even after a fill, as the field still has to receive its focus.
    return RecordWindow::eventFilter(watched, e);
}

void NumberedWindow::calendar(const QString& column) {
    if (!fw::inputMode(pcondflag()) || !table().hasRow()) return;
    db::Cursor& t = table();
    // An empty field gets the program date first, so the calendar opens on a valid day. If no day
    // is picked, the field keeps the value it has at this point.
    if (!t.value(column).toDate().isValid()) t.setValue(column, rt::state()._xtoday);
    const QDate picked = fw::calendarPick(t.value(column), this);
    if (picked.isValid()) t.setValue(column, picked);
    refresh();
}

// Called on every refreshed signal, so it writes straight to the name controls and must not call
// refresh() itself. Without a row the names are cleared, so none remains from the record shown
// before.
void NumberedWindow::showNames() {
    const bool row = table().hasRow();
    for (const auto& [code, name] : m_rules.staff)
        if (fw::Getkey* f = field(name)) f->setValue(row ? salesName(session(), table().text(code)) : QString());
}

fw::Chkbox* NumberedWindow::addCheck(const QString& column, const QString& caption) {
    auto* box = new fw::Chkbox(form());
    box->setObjectName(column);
    box->setText(caption);
    box->bind(description().table, column);
    QGridLayout* grid = fieldGrid();
    // rowCount() is one past the last used row, so each further check box goes below the previous
    // one.
    grid->addWidget(box, grid->rowCount(), 1);
    return box;
}

// The number is taken here and not at New, so an abandoned new row uses none up. Existing rows and
// typed numbers pass straight through. Returning false refuses the save, for a missing date in a
// dated mode or when no number could be drawn.
bool NumberedWindow::saving() {
    db::Cursor& t = table();
    if (pcondflag() != fw::ModeNew || !drawnNumber(m_rules.kind)) return true;
    const QDate date = t.value(m_rules.dateColumn).toDate();
    if (datedNumber(m_rules.kind) && !date.isValid()) {
        // Works on a copy, so the rule's text keeps its own first character for dateLeft().
        msgbox(QString(m_rules.dateMissing).replace(0, 1, u'W'));
        return false;
    }
    const QString number = drawNumber(database(), m_rules.kind, s("1"), date, description().table);
    if (number.isEmpty()) return false;
    t.setValue(description().key, number);
    return true;
}

void NumberedWindow::saved(bool) {
    // Shows the number that was really taken, which can differ from the preview.
    refresh();
}

// ---- SveventWindow ----

namespace {

// The window pointer is only captured for the leave handler, as the window is still under
// construction here. The control names tradedatebtn, tsalesname and salesname are referred to
// again in the constructor's rules.
fw::RecordDesc sveventDesc(SveventWindow* w) {
    using fw::Control;
    fw::RecordDesc d{.name = s("svevent"),
                     .title = QStringLiteral("留言記錄管理系統"),
                     .db = s("cr"),
                     .table = s("svevent"),
                     .tag = s("traden"),
                     .key = s("tradeno"),
                     .keyCaption = QStringLiteral("留言單號"),
                     .keyPick = s("seeksvevent"),
                     .keyPickTable = s("svevent"),
                     .keyPickTag = s("traden"),
                     .queryWindow = s("svevsfmt"),
                     .browseWindow = s("looksvevbrs"),
                     .printWindow = s("psvevent"),
                     .helpBar = true};
    auto input = [&](const char* column, const char* caption, int col = 0) { addInput(d, column, caption, col); };
    auto staff = [&](const char* column, const char* caption, const char* name) { addStaff(d, column, caption, name); };
    input("tradedate", "留言日期");
    input("tradetime", "留言時間");
    d.fields << fw::FieldDesc{.column = s("ctmno"), .caption = QStringLiteral("客戶代號"), .control = Control::Lookup,
                              .lookup = {s("seekctm"), s("ctm"), s("ctmn"), s("ctmno")},
                              .left = [w] { w->customerLeft(); }};
    input("ctmname", "名　　稱");
    input("address", "公司地址");
    input("attention", "聯   絡  人");
    input("tel", "電        話");
    input("fax", "傳        真");
    input("email", "E-MAIL");
    staff("tsalesno", "建檔人員", "tsalesname");
    staff("salesno", "轉交人員", "salesname");
    input("svokdate", "預計回覆日期", 1);
    input("clsdate", "結案日期", 1);
    d.fields << fw::FieldDesc{.column = s("clsdata"), .control = Control::Box, .col = 1};
    d.fields << fw::FieldDesc{.column = s("askmemo"), .caption = QStringLiteral("留        言"),
                              .control = Control::Memo, .phrase = true};
    d.fields << fw::FieldDesc{.column = s("wksos"), .caption = QStringLiteral("回　　覆"), .control = Control::Memo,
                              .phrase = true};
    d.buttons = {{.name = s("tradedatebtn"), .tip = QStringLiteral("萬年曆"), .picture = s("zqcala.bmp"),
                  .beside = s("tradedate")},
                 {.name = s("ctmqbtn"), .caption = s("....."), .tip = QStringLiteral("按右鍵可查詢客戶資料"),
                  .beside = s("ctmno"), .enabled = false}};
    return d;
}

}  // namespace

SveventWindow::SveventWindow(const rt::WindowArgs& args)
    : NumberedWindow(sveventDesc(this),
                     {.kind = rt::DocKind::Message,
                      .dateColumn = s("tradedate"),
                      .dateMissing = QStringLiteral("X　服務日期未輸入"),
                      .dates = {s("tradedate")},
                      .times = {s("tradetime")},
                      .calendars = {s("tradedate")},
                      .staff = {{s("tsalesno"), s("tsalesname")}, {s("salesno"), s("salesname")}},
                      .timeOnNew = true}) {
    fw::Chkbox* close = addCheck(s("clsmark"), QStringLiteral("已結案"));
    // clicked comes only from the user, whereas toggled would also fire when a refresh sets the
    // box from the record, and that would put dates into closed records.
    connect(close, &QCheckBox::clicked, this, &SveventWindow::closeTicked);
    connect(button(s("ctmqbtn")), &QPushButton::clicked, this, &SveventWindow::queryCustomer);
    connect(this, &fw::StdForms::modeChanged, this, &SveventWindow::editing);
    // Without a row the print window is opened with an empty key.
    cmd()->printprg = [this] {
        fw::callWindow(s("psvevent"), rt::OpenAt{table().hasRow() ? table().text(s("tradeno")) : QString()}, this);
    };
    resize(900, 640);
    finish(args);
}

// The button starts disabled in the description and follows the mode, as a customer can be put
// into the row only while it is being edited.
void SveventWindow::editing(int mode) { fw::setButtonEnabled(button(s("ctmqbtn")), fw::inputMode(mode)); }

void SveventWindow::customerLeft() {
    if (!table().hasRow()) return;
    const auto contact = customerContact(session(), table().text(s("ctmno")));
    // An unknown or blank code leaves the contact fields as they are; a known one overwrites all
    // six.
    if (!contact) return;
    for (const QString& c : contactColumns()) table().setValue(c, contact->value(c));
    refresh();
}

void SveventWindow::queryCustomer() {
    if (!fw::inputMode(pcondflag()) || !table().hasRow()) return;
    const QString code = fw::callWindow(s("ctmsfmt"), {}, this).as<QString>().value_or(QString());
    // "NOSHOW" is a reply of the query window that is not a customer code, so it is treated like
    // an empty one.
    if (!code.trimmed().isEmpty() && code.trimmed() != QLatin1String("NOSHOW")) {
        table().setValue(s("ctmno"), code.trimmed());
        refresh();
    }
    // Focus goes to the code field so that leaving it runs customerLeft() and fills in the contact
    // fields.
    edit(s("ctmno"))->setFocus(Qt::OtherFocusReason);
}

void SveventWindow::closeTicked(bool on) {
    db::Cursor& t = table();
    // A closing date already present is kept, and with it the expected reply date. Clearing the
    // tick changes neither.
    if (!on || !fw::inputMode(pcondflag()) || !t.hasRow() || t.value(s("clsdate")).toDate().isValid()) return;
    t.setValue(s("clsdate"), rt::state()._xtoday);
    t.setValue(s("svokdate"), rt::state()._xtoday);
    refresh();
}

QWidget* makeSvevent(const rt::WindowArgs& args) {
    auto* w = new SveventWindow(args);
    w->setWindowState(Qt::WindowMaximized);
    return w;
}

}  // namespace zq::relations
