/*
 * Provides two boards, for phone messages and for to-do items, and the dialogs that edit one of
 * their rows. UrgencyBoard and EditDialog hold the behaviour, while the description functions near
 * the end supply names, columns and fields. A board loads its view, removes the rows its filters
 * reject and colours the rest by urgency. A click passes the view's name to the dialog through the
 * shared state, and the dialog binds its controls to the board's current row. Saving writes that
 * row to the table with an UPDATE, and the board queries again when the dialog closes.
 */
#include "relations/registry.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include "framework/controls.h"
#include "framework/fields.h"
#include "framework/lookupfields.h"
#include "framework/lookups.h"
#include "framework/querywindow.h"
#include "masterdata/lookctm.h"
#include "platform/codepage/codepage.h"
#include "platform/db/cursor.h"
#include "platform/db/cursormodel.h"
#include "platform/db/engines.h"
#include "platform/text/literal.h"
#include "platform/text/text.h"
#include "relations/addmsg.h"
#include "relations/svevent.h"
#include "runtime/dataenv.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/state.h"
#include "schema/schema.h"

namespace zq::relations {

namespace {

db::FieldDef textDef(const QString& name, int width) {
    db::FieldDef d;
    d.name = name;
    d.type = db::FieldType::C;
    d.width = width;
    return d;
}

// The field's object name is the column it filters, and the width limits what can be typed.
fw::Getkey* filterField(QWidget* parent, const QString& name, const QString& caption, int width) {
    auto* g = new fw::Getkey(parent);
    g->setObjectName(name);
    g->setCaption(caption);
    g->text1()->setFieldDef(textDef(name, width));
    return g;
}

// The name of the staff member in `column` of the row.
fw::GridColumn staffName(const char* column, const char* caption) {
    // The column is computed rather than read from the view. Its name is the code column plus
    // "name", so tsalesno gives tsalesnoname.
    fw::GridColumn c{s(column) + s("name"), QString::fromUtf8(caption)};
    const QString code = s(column);
    // The code column is captured by value because the function runs long after this one has
    // returned. A row without that column yields an empty code.
    c.compute = [code](const db::Cursor& cur, const QVector<QVariant>& v) {
        const QString value = v.value(cur.columnIndex(code)).toString().trimmed();
        // The lookup uses the main session, since a column function is not given the window it is
        // shown in.
        return salesName(rt::mainSession(), value);
    };
    return c;
}

fw::GridColumn checkColumn(const char* column) {
    fw::GridColumn c{s(column), QStringLiteral("結案")};
    c.check = true;
    return c;
}

}  // namespace

// ---- Colours and filters ----

QStringList defaultUrgencyColours() {
    // The position in the list is the urgency. Levels 0 to 3 are white, 4 to 8 have their own
    // colours and 9 is full red.
    return {s("255,255,255"), s("255,255,255"), s("255,255,255"), s("255,255,255"), s("255,148,40"),
            s("255,184,113"), s("104,255,180"), s("255,255,151"), s("255,155,205"), s("255,0,0")};
}

QColor urgencyColour(int impmark, const QStringList& prgb) {
    // An urgency outside 1 to 9 is treated as 0, so 12 and -1 both take the first colour.
    const int n = impmark >= 1 && impmark <= 9 ? impmark : 0;
    const QStringList parts = prgb.value(n).split(u',');
    // An entry must have three parts separated by commas. A missing or malformed one gives white,
    // so a wrong setting cannot stop the painting.
    if (parts.size() != 3) return Qt::white;
    return QColor(parts[0].trimmed().toInt(), parts[1].trimmed().toInt(), parts[2].trimmed().toInt());
}

// Decides whether a loaded row stays on the board. The filters are joined by AND, and a blank one
// lets the row pass.
bool boardKeeps(const db::Cursor& row, const BoardFilter& f) {
    // The staff code must match exactly after it is cut to 10 and both sides are right-trimmed.
    if (!f.staff.trimmed().isEmpty() &&
        codepage::rtrim(row.text(f.staffColumn)) != codepage::rtrim(codepage::big5Left(f.staff, 10)))
        return false;
    // The text may stand anywhere in the column, with upper and lower case kept apart.
    for (const auto& [column, text] : f.texts)
        if (!text.trimmed().isEmpty() && !row.text(column).contains(text.trimmed(), Qt::CaseSensitive)) return false;
    // The filter asks for an exact age, not for a maximum. With today the 10th and days 3, a row
    // of the 7th stays and a row of the 8th, two days old, goes. Zero or less means any date, and
    // a row without a valid date fails once the filter is on.
    if (f.days > 0) {
        const QDate date = row.value(s("tradedate")).toDate();
        if (!date.isValid() || date.daysTo(f.today) != f.days) return false;
    }
    return true;
}

// ---- UrgencyBoard ----

namespace {

// Paints the urgency colour behind the cells of the grid.
class UrgencyDelegate : public QStyledItemDelegate {
public:
    // The board is also the delegate's Qt parent, so it deletes the delegate and the stored
    // pointer stays valid for as long as the delegate lives.
    UrgencyDelegate(UrgencyBoard* board) : QStyledItemDelegate(board), m_board(board) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The background has to come first; filled after the base call it would cover the text.
        p->fillRect(option.rect, m_board->rowColour(index.row()));
        QStyledItemDelegate::paint(p, option, index);
    }

private:
    UrgencyBoard* m_board;
};

}  // namespace

UrgencyBoard::UrgencyBoard(BoardDesc desc, const rt::WindowArgs& args)
    : StdForms(desc.name, false), m_desc(std::move(desc)) {
    // The base class took its name before the description was moved into m_desc. Use m_desc from
    // here on, as the parameter has given up its content.
    setWindowTitle(m_desc.caption);
    pxytype = 3;
    const QStringList colours = defaultUrgencyColours();
    // The colours are kept as dynamic properties prgb0 to prgb9. rowColour() reads them on each
    // call, so a changed property shows at the next repaint.
    for (int n = 0; n < 10; ++n) setProperty(qPrintable(QStringLiteral("prgb%1").arg(n)), colours[n]);

    auto* l = new QVBoxLayout(form());
    auto* filters = new QGridLayout;
    auto* today = new fw::Getkey(form());
    today->setObjectName(s("today"));
    today->setCaption(QStringLiteral("今天日期"));
    db::FieldDef date;
    date.name = s("today");
    date.type = db::FieldType::D;
    today->text1()->setFieldDef(date);
    today->setValue(rt::state()._xtoday);
    // Shown for information. filter() takes the date from the shared state and not from this
    // field.
    today->setEnabled(false);
    filters->addWidget(today, 0, 0);
    auto* staff = new QWidget(form());
    auto* staffRow = new QHBoxLayout(staff);
    staffRow->setContentsMargins(0, 0, 0, 0);
    staffRow->addWidget(new fw::Slabel(m_desc.staffCaption, staff));
    m_staff = new fw::Combo(staff);
    m_staff->setObjectName(s("staff"));
    m_staff->setEditable(true);
    // The empty first entry stands for all staff.
    m_staff->addItem(QString(), QString());
    db::Cursor& sales = session().openTable(s("st"), s("sales"));
    sales.setOrderTag(s("salesn"));
    // The entry shows code and name, while its data holds the code alone, which filter() uses.
    for (sales.top(); sales.hasRow(); sales.skip())
        m_staff->addItem(sales.text(s("salesno")).trimmed() + u' ' + sales.text(s("salesname")).trimmed(),
                         sales.text(s("salesno")).trimmed());
    staffRow->addWidget(m_staff, 1);
    filters->addWidget(staff, 0, 1);
    int col = 0;
    // m_texts gets its fields in the order of m_desc.texts; filter() pairs the two by index, so
    // nothing may be inserted into one alone.
    for (const auto& [caption, column] : m_desc.texts) {
        m_texts << filterField(form(), column, caption, 40);
        filters->addWidget(m_texts.back(), 1, col++);
    }
    m_days = filterField(form(), s("days"), QStringLiteral("查詢天數"), 4);
    // Zero turns the filter by age off.
    m_days->setValue(s("0"));
    filters->addWidget(m_days, 0, 2);
    l->addLayout(filters);

    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* name, const char* caption) { return rowButton(form(), buttons, name, caption); };
    connect(button("querybtn", "查詢資料"), &QPushButton::clicked, this, &UrgencyBoard::query);
    if (m_desc.dial)
        connect(button("dialbtn", "撥電話"), &QPushButton::clicked, this,
                [this] { fw::callWindow(s("phonecall"), {}, this); });
    QPushButton* adjustButton = button("adjbtn", "程式調整");
    // adjust() tests the same setting again, so hiding the button is not the only bar.
    if (setting::system::hideAdjust.flag()) fw::hideByRights(adjustButton);
    connect(adjustButton, &QPushButton::clicked, this, &UrgencyBoard::adjust);
    connect(button("exitbtn", "結束作業"), &QPushButton::clicked, this, [this] { release(); });
    buttons->addStretch(1);
    l->addLayout(buttons);

    m_grid = new fw::AnswerGrid(form());
    m_grid->setObjectName(s("grid1"));
    m_grid->command1()->hide();
    m_grid->command2()->hide();
    m_grid->grid1()->setItemDelegate(new UrgencyDelegate(this));
    l->addWidget(m_grid, 1);
    // Only a click in the column that modelColumn(1) gives opens the dialog; elsewhere a click
    // just selects.
    connect(m_grid->grid1(), &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (m_grid->modelColumn(1) == index.column()) openDialog();
    });

    // The view must be open before query(), which reaches it through rows().
    session().openView(m_desc.view);
    query();
    resize(960, 560);
    initialize(args);
    setPcondflag(fw::ModeEdit);
}

// The board and its dialog share this cursor. The dialog finds it by the view's name, so an edit
// there changes the board's own row before anything is saved.
db::Cursor& UrgencyBoard::rows() { return session().at(m_desc.view); }

BoardFilter UrgencyBoard::filter() const {
    BoardFilter f;
    f.staffColumn = m_desc.staffColumn;
    // The box can be typed in, so its text may be a listed entry or free text. Choosing "A01 Desk"
    // yields the entry's code A01, and typing A01 matches no whole entry and is taken as the code
    // itself, with the same result.
    const QString typed = m_staff->currentText();
    const int item = m_staff->findText(typed);
    f.staff = item >= 0 ? m_staff->itemData(item).toString() : typed;
    for (int i = 0; i < m_texts.size(); ++i) f.texts << qMakePair(m_desc.texts[i].second, m_texts[i]->value().toString());
    // Text that is not a number reads as 0 and so sets no filter.
    f.days = m_days->value().toString().trimmed().toInt();
    f.today = rt::state()._xtoday;
    return f;
}

// Loads the view afresh and filters in memory. The filters do not go into the SQL, so the whole
// view is read each time.
void UrgencyBoard::query() {
    db::Cursor& c = rows();
    // The grid lets go of the cursor before its rows change and gets it back at the end, so it
    // does not show rows that are about to vanish.
    m_grid->clearSource();
    // Changes still held in the cursor are dropped before the reload. These include edits the
    // dialog made to the row and the removals of the previous filter pass.
    c.tablerevert(true);
    c.requery();
    const BoardFilter f = filter();
    // The loop has no step of its own. remove() leaves the cursor on the following row, so skip()
    // is called for kept rows alone. With A rejected and B kept, removing A lands on B, and skip()
    // then passes it; a skip after each removal would leave B untested.
    for (c.top(); c.hasRow();) {
        if (boardKeeps(c, f))
            c.skip();
        else
            c.remove();
    }
    c.top();
    m_grid->setSource(c, m_desc.columns);
    m_grid->grid1()->viewport()->update();
}

QColor UrgencyBoard::rowColour(int row) const {
    db::CursorModel* m = m_grid->model();
    QStringList prgb;
    for (int n = 0; n < 10; ++n) prgb << property(qPrintable(QStringLiteral("prgb%1").arg(n))).toString();
    // Without a model, as between clearSource() and setSource(), the colour of urgency 0 is used.
    if (!m) return urgencyColour(0, prgb);
    // The urgency is read through the model and not by moving the cursor. Painting asks for many
    // rows, and moving the cursor would change the current row that the dialog edits.
    const int column = m->cursor().columnIndex(s("impmark"));
    return urgencyColour(m->index(row, column).data(Qt::EditRole).toInt(), prgb);
}

// Edits the board's current row in the dialog named by the description.
void UrgencyBoard::openDialog() {
    if (!rows().hasRow()) return;
    if (!pairAllows(m_desc.pairColumn, m_desc.pairRow, 4)) {
        msgbox(txt(u"W使用權限不足,不可使用此功能"));
        return;
    }
    // The dialog's constructor reads this name to find its row, so it must be set before the
    // window is called.
    rt::state().cTfile = m_desc.view;
    fw::callWindow(m_desc.dialog, {}, this);
    setPcondflag(fw::ModeEdit);
    // Runs once the dialog has closed. A saved row appears with its new values, or disappears if
    // it no longer meets the filters, and a row removed by cancelling comes back as stored.
    query();
}

// Opens the adjustment window, after the setting and the user's rights have been tested.
void UrgencyBoard::adjust() {
    if (setting::system::hideAdjust.flag()) return;
    if (!pairAllows(m_desc.pairColumn, m_desc.pairRow, 7)) {
        msgbox(txt(u"W使用權限不足,不可使用此功能"));
        return;
    }
    const QString own = QStringLiteral("scr_") + m_desc.name;
    // A window made for this board comes first. For the board registry the name tried is
    // scr_registry; if that is not registered or does not open, the general scr_stdadj is opened
    // with Scr_newsvevent in cAdjPrgname, which is built from the dialog's name.
    if (rt::isWindowRegistered(own) && rt::openWindow(own)) return;
    rt::state().cAdjPrgname = QStringLiteral("Scr_") + m_desc.dialog;
    rt::openWindow(s("scr_stdadj"));
}

// ---- EditDialog ----

EditDialog::EditDialog(DialogDesc desc, const rt::WindowArgs& args)
    : StdForms(desc.name, false), m_desc(std::move(desc)) {
    setWindowTitle(m_desc.caption);
    pxytype = 5;
    // Read once and kept, so later changes to the shared state do not move the dialog to another
    // cursor.
    m_alias = rt::state().cTfile.trimmed().toLower();  // the board's rows
    auto* l = new QVBoxLayout(form());
    auto* grid = new QGridLayout;
    int line = 0, col = 0;
    auto place = [&](QWidget* w, bool wide = false) {
        if (wide) {
            if (col) ++line;
            grid->addWidget(w, line++, 0, 1, 4);
            col = 0;
            return;
        }
        grid->addWidget(w, line, col * 2, 1, 2);
        if (++col == 2) {
            col = 0;
            ++line;
        }
    };
    // Builds the controls in the order of the description. Kinds that need a box around them place
    // it themselves and continue with the next field; the others leave the switch and share the
    // steps below it.
    for (const DialogField& f : m_desc.fields) {
        QWidget* control = nullptr;
        switch (f.kind) {
        case DialogField::Input: {
            auto* g = new fw::Getkey(form());
            g->setCaption(f.caption);
            // Binding ties the control to the column of the board's current row, so input goes
            // into the shared cursor.
            g->bind(m_alias, f.column);
            control = g;
            if (f.calendar) {
                auto* b = new QPushButton(form());
                b->setObjectName(f.column + s("btn"));
                b->setToolTip(QStringLiteral("萬年曆"));
                fw::setPicture(b, s("zqcala.bmp"));
                // In a Qt dialog an autoDefault button can be pressed by Enter typed in a field,
                // so it is switched off for the buttons here.
                b->setAutoDefault(false);
                const QString column = f.column;
                connect(b, &QPushButton::clicked, this, [this, column] { calendar(column); });
                auto* box = new QWidget(form());
                auto* h = new QHBoxLayout(box);
                h->setContentsMargins(0, 0, 0, 0);
                h->addWidget(g, 1);
                h->addWidget(b);
                g->setObjectName(f.column);
                place(box);
                continue;
            }
            break;
        }
        case DialogField::Staff:
        case DialogField::Customer: {
            auto* k = new fw::Fgetkey(form());
            k->setCaption(f.caption);
            if (f.kind == DialogField::Staff) {
                pickSales(k);
                connect(k->text1(), &QLineEdit::editingFinished, this, &EditDialog::showNames);
            } else {
                // Leaving the customer code fills in the contact fields through customerLeft().
                md::pickCustomer(*k);
                connect(k->text1(), &QLineEdit::editingFinished, this, &EditDialog::customerLeft);
            }
            k->bind(m_alias, f.column);
            control = k;
            break;
        }
        case DialogField::Memo: {
            auto* m = new fw::Textget(form());
            m->penablephrase = true;
            m->bind(m_alias, f.column);
            m->setObjectName(f.column);
            auto* box = new QWidget(form());
            auto* h = new QHBoxLayout(box);
            h->setContentsMargins(0, 0, 0, 0);
            h->addWidget(new fw::Slabel(f.caption, box));
            h->addWidget(m, 1);
            place(box, true);
            continue;
        }
        case DialogField::Check: {
            auto* c = new fw::Chkbox(form());
            c->setText(f.caption);
            c->bind(m_alias, f.column);
            // Ticking the closing mark puts today into the closing date, provided the description
            // names one and it is still empty. A date already entered is kept, and taking the tick
            // away does not clear it. The clicked signal comes from the user and not from
            // setChecked(), so loading a row does not set a date.
            if (f.column == m_desc.checkColumn)
                connect(c, &QCheckBox::clicked, this, [this](bool on) {
                    db::Cursor* r = row();
                    if (!on || !r || m_desc.closeDate.isEmpty() || r->value(m_desc.closeDate).toDate().isValid())
                        return;
                    r->setValue(m_desc.closeDate, rt::state()._xtoday);
                    refresh();
                });
            control = c;
            break;
        }
        case DialogField::Spin: {
            auto* sp = new fw::Spin(form());
            sp->bind(m_alias, f.column);
            // The range matches the ten urgency colours of the board.
            sp->setRange(0, 9);
            auto* box = new QWidget(form());
            auto* h = new QHBoxLayout(box);
            h->setContentsMargins(0, 0, 0, 0);
            h->addWidget(new fw::Slabel(f.caption, box));
            h->addWidget(sp, 1);
            sp->setObjectName(f.column);
            place(box);
            continue;
        }
        }
        control->setObjectName(f.column);
        if (f.locked) control->setEnabled(false);
        place(control);
        // The disabled field after the code shows the staff member's name. showNames() finds it by
        // this object name, so both places must build it the same way.
        if (f.kind == DialogField::Staff) {
            auto* name = new fw::Getkey(form());
            name->setObjectName(f.column + s("name"));
            name->setCaption(s("/"));
            name->setEnabled(false);
            place(name);
        }
        if (f.kind == DialogField::Customer) {
            auto* b = new QPushButton(s("....."), form());
            b->setObjectName(s("ctmqbtn"));
            b->setToolTip(QStringLiteral("按右鍵可查詢客戶資料"));
            b->setAutoDefault(false);
            connect(b, &QPushButton::clicked, this, &EditDialog::queryCustomer);
            place(b);
        }
    }
    l->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    if (m_desc.history) {
        auto* h = new QPushButton(QStringLiteral("留言記錄"), form());
        h->setObjectName(s("historybtn"));
        h->setToolTip(QStringLiteral("依客戶名稱參考服務記錄"));
        h->setAutoDefault(false);
        connect(h, &QPushButton::clicked, this, &EditDialog::history);
        buttons->addWidget(h);
    }
    m_save = new QPushButton(QStringLiteral("存檔"), form());
    m_save->setObjectName(s("savebtn"));
    m_save->setAutoDefault(false);
    m_cancel = new QPushButton(QStringLiteral("取消"), form());
    m_cancel->setObjectName(s("cancelbtn"));
    m_cancel->setAutoDefault(false);
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);
    l->addLayout(buttons);
    // The window closes after a successful save only; on failure it stays open with the input
    // intact.
    connect(m_save, &QPushButton::clicked, this, [this] {
        if (save()) release();
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        // The board's row goes; its next query lists the item as stored.
        if (db::Cursor* r = row(); r && r->hasRow()) r->remove();
        release();
    });
    // Staff names are not bound to a column, so they are looked up again after every refresh.
    connect(this, &fw::StdForms::refreshed, this, &EditDialog::showNames);
    initialize(args);
    setPcondflag(fw::ModeEdit);
    // Comes last, when all controls exist, and thereby also fills the names for the first time.
    refresh();
}

// May return null when no cursor has this alias, so the methods below test the pointer, and mostly
// hasRow() as well, before using the row.
db::Cursor* EditDialog::row() { return session().cursor(m_alias); }

// Writes the columns listed in m_desc.written to the stored record with the same number. The
// return value tells the save button whether to close the window.
bool EditDialog::save() {
    db::Cursor* r = row();
    if (!r || !r->hasRow()) return false;
    db::Database& db = database();
    const db::TableDef& def = schema::registry().tableDef(s("cr"), m_desc.table);
    QStringList sets;
    QVariantList values;
    for (const QString& column : m_desc.written) {
        const db::FieldDef* f = def.field(column);
        // Names that the table definition does not have are passed over, so the list may be wider
        // than the table.
        if (!f) continue;
        sets << db::Dialect::quote(f->name) + s(" = ?");
        const QVariant v = r->value(column);
        // Dates are written as text and character values lose their trailing blanks. The type in
        // the table definition decides, not the type of the value held.
        if (f->type == db::FieldType::D)
            values << db::dateText(v.toDate());
        else if (f->type == db::FieldType::C)
            values << codepage::rtrim(v.toString());
        else
            values << v;
    }
    // The number goes in last because its placeholder is in the WHERE part, after those of SET.
    // Two written columns thus give three values.
    values << codepage::rtrim(r->text(s("tradeno")));
    qint64 changed = 0;
    // The commit happens only if a record was changed. An unknown number and a database error both
    // end with 0 here and so lead to the same message.
    try {
        db::Transaction tx(db);
        changed = db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                              .arg(fw::sqlTableName(db, def), sets.join(s(", ")), db::Dialect::quote(s("tradeno"))),
                          values);
        if (changed > 0) tx.commit();
    } catch (const db::DbError&) {
        changed = 0;
    }
    if (changed <= 0) {
        msgbox(txt(u"S存檔不成功,請重存!"));
        return false;
    }
    msgbox(QStringLiteral("S 處理完成"));
    return true;
}

// Looks up the name for each staff code and puts it into the field beside it; without a row the
// names are emptied.
void EditDialog::showNames() {
    db::Cursor* r = row();
    for (const DialogField& f : m_desc.fields)
        if (f.kind == DialogField::Staff)
            if (auto* name = form()->findChild<fw::Getkey*>(f.column + s("name")))
                name->setValue(r && r->hasRow() ? salesName(session(), r->text(f.column)) : QString());
}

void EditDialog::customerLeft() {
    db::Cursor* r = row();
    if (!r || !r->hasRow()) return;
    const auto contact = customerContact(session(), r->text(s("ctmno")));
    // An unknown code changes nothing, so contact details typed by hand survive.
    if (!contact) return;
    // Overwrites all contact columns with those of the customer found, then shows them.
    for (const QString& c : contactColumns()) r->setValue(c, contact->value(c));
    refresh();
}

void EditDialog::queryCustomer() {
    db::Cursor* r = row();
    if (!r || !r->hasRow()) return;
    const QString code = fw::callWindow(s("ctmsfmt"), {}, this).as<QString>().value_or(QString()).trimmed();
    // An empty answer and NOSHOW both mean that no customer was chosen, and the row stays as it
    // is.
    if (!code.isEmpty() && code != QLatin1String("NOSHOW")) {
        r->setValue(s("ctmno"), code);
        refresh();
    }
    // Just the code has been set so far. The focus goes to the code field, whose editingFinished
    // signal runs customerLeft() to fetch the contact details.
    if (auto* k = form()->findChild<fw::Fgetkey*>(s("ctmno"))) k->text1()->setFocus(Qt::OtherFocusReason);
}

void EditDialog::calendar(const QString& column) {
    db::Cursor* r = row();
    if (!r || !r->hasRow()) return;
    // An empty date becomes today first, so the calendar starts from a valid date. A pick that is
    // not valid sets nothing more.
    if (!r->value(column).toDate().isValid()) r->setValue(column, rt::state()._xtoday);
    const QDate picked = fw::calendarPick(r->value(column), this);
    if (picked.isValid()) r->setValue(column, picked);
    refresh();
}

void EditDialog::history() {
    db::Cursor* r = row();
    // The history is searched by the beginning of the customer's name as it stands in the row, so
    // unsaved changes to the name count.
    const QString name = r && r->hasRow() ? r->text(s("ctmname")).trimmed() : QString();
    showHistory(this, fw::beginsWith(s("ctmname"), name), {s("ctmname")}, QStringLiteral("S 無此留言記錄"));
}

// ---- The two boards and their dialogs ----

namespace {

BoardDesc registryDesc() {
    // The texts pair a caption with the column it searches, and staffColumn is the column compared
    // with the staff box. The view must supply these columns, those shown, and impmark and
    // tradedate, which the colouring and the filter by age read by name.
    return {.name = s("registry"),
            .caption = QStringLiteral("電話留言查詢系統"),
            .view = s("svevent_tv"),
            .dialog = s("newsvevent"),
            .staffCaption = QStringLiteral("業務人員"),
            .staffColumn = s("salesno"),
            .texts = {{QStringLiteral("電話號碼"), s("tel")}, {QStringLiteral("客戶名稱"), s("ctmname")}},
            .columns = {checkColumn("clsmark"),
                        {s("datatype"), QStringLiteral("處理狀況")},
                        {s("tradedate"), QStringLiteral("日    期")},
                        {s("tradetime"), QStringLiteral("時間")},
                        {s("tradeno"), QStringLiteral("留言單號")},
                        staffName("tsalesno", "建檔人員"),
                        staffName("psalesno", "留言業務"),
                        {s("ctmname"), QStringLiteral("來電客戶/廠商名稱")},
                        {s("tel"), QStringLiteral("來電電話")},
                        memoStart(s("askmemo"), QStringLiteral("留  言  內  容"), 100)},
            .pairColumn = 7,
            .pairRow = 4,
            .dial = true};
}

BoardDesc wkregistryDesc() {
    // Works like the message board on another view. It sets no dial, and its mark column is okmark
    // where messages have clsmark.
    return {.name = s("wkregistry"),
            .caption = QStringLiteral("待辦事項查詢系統"),
            .view = s("wkmsg_tv"),
            .dialog = s("newwkmsg"),
            .staffCaption = QStringLiteral("處理人員"),
            .staffColumn = s("salesno"),
            .texts = {{QStringLiteral("待辦主旨"), s("wksub")}, {QStringLiteral("待辦類別"), s("kindno")}},
            .columns = {checkColumn("okmark"),
                        {s("msgtype"), QStringLiteral("處理狀況")},
                        {s("tradedate"), QStringLiteral("日    期")},
                        {s("tradetime"), QStringLiteral("時間")},
                        {s("tradeno"), QStringLiteral("待辦單號")},
                        staffName("tsalesno", "建檔人員"),
                        staffName("salesno", "處理人員"),
                        {s("wksub"), QStringLiteral("待辦主旨")},
                        memoStart(s("wkmemo"), QStringLiteral("待辦內容"), 100)},
            .pairColumn = 7,
            .pairRow = 11};
}

DialogDesc newsveventDesc() {
    using F = DialogField;
    // The fields appear on the screen in this order, two to a line, with the memos across the full
    // width.
    DialogDesc d{.name = s("newsvevent"),
                 .caption = QStringLiteral("客服記錄單建立系統"),
                 .table = s("svevent"),
                 .checkColumn = s("clsmark"),
                 .closeDate = s("clsdate"),
                 .fields = {{s("tradeno"), QStringLiteral("服務單號"), F::Input, true},
                            {s("ctmno"), QStringLiteral("客戶代號"), F::Customer},
                            {s("ctmname"), QStringLiteral("客戶名稱")},
                            {s("address"), QStringLiteral("公司地址")},
                            {s("tradedate"), QStringLiteral("留言日期"), F::Input, true, true},
                            {s("tradetime"), QStringLiteral("留言時間"), F::Input, true},
                            {s("attention"), QStringLiteral("聯   絡  人")},
                            {s("tel"), QStringLiteral("電         話")},
                            {s("fax"), QStringLiteral("傳         真")},
                            {s("email"), s("E-MAIL")},
                            {s("tsalesno"), QStringLiteral("建檔人員"), F::Staff},
                            {s("salesno"), QStringLiteral("轉交人員"), F::Staff},
                            {s("svokdate"), QStringLiteral("預計回覆日期")},
                            {s("clsdate"), QStringLiteral("結案日期")},
                            {s("clsmark"), QStringLiteral("已結案"), F::Check},
                            {s("clsdata"), QString()},
                            {s("askmemo"), QStringLiteral("留        言"), F::Memo},
                            {s("wksos"), QStringLiteral("回　　覆"), F::Memo}}};
    // The list goes beyond the fields shown: goodno and whyno, for example, have no control and
    // are written back with the value the view loaded. The number is left out because it is the
    // key of the UPDATE.
    d.written = QStringList{s("kindno"),   s("gsno"),     s("ctmno"),    s("ctmname"),   s("address"),
                            s("email"),    s("goodno"),   s("goodname"), s("whyno"),     s("askmemo"),
                            s("wksos"),    s("tradedate"), s("tradetime"), s("tel"),     s("fax"),
                            s("psalesno"), s("wkhour"),   s("clsmark"),  s("clsdate"),   s("attention"),
                            s("datatype"), s("tsalesno"), s("salesno"),  s("sdatadate"), s("clsdata"),
                            s("rdate"),    s("datatime"), s("impmark"),  s("applyno"),   s("svokdate"),
                            s("oktime")};
    // Adds ck01 to ck42, padded to two digits, so 7 gives ck07. The notes that follow are not
    // padded: note1 to note5.
    for (int i = 1; i <= 42; ++i) d.written << QStringLiteral("ck%1").arg(i, 2, 10, QLatin1Char('0'));
    for (int i = 1; i <= 5; ++i) d.written << QStringLiteral("note%1").arg(i);
    d.written << s("fixtime");
    d.history = true;
    return d;
}

DialogDesc newwkmsgDesc() {
    using F = DialogField;
    // No closeDate is named, so ticking okmark fills in no date and the user enters okdate. The
    // number, the date and the time of creation are locked on the screen and missing from written,
    // so saving does not change them.
    return {.name = s("newwkmsg"),
            .caption = QStringLiteral("待辦事項建立系統"),
            .table = s("wkmsg"),
            .checkColumn = s("okmark"),
            .fields = {{s("tradeno"), QStringLiteral("待辦單號"), F::Input, true},
                       {s("tradedate"), QStringLiteral("建檔日期"), F::Input, true},
                       {s("tradetime"), QStringLiteral("建檔時間"), F::Input, true},
                       {s("wksub"), QStringLiteral("待辦主旨")},
                       {s("kindno"), QStringLiteral("待辦類別")},
                       {s("msgtype"), QStringLiteral("處理狀況")},
                       {s("impmark"), QStringLiteral("急迫度"), F::Spin},
                       {s("tsalesno"), QStringLiteral("建檔人員"), F::Staff},
                       {s("salesno"), QStringLiteral("處理人員"), F::Staff},
                       {s("chsalesno"), QStringLiteral("轉交人員"), F::Staff},
                       {s("rcdate"), QStringLiteral("接單日期"), F::Input, false, true},
                       {s("rctime"), QStringLiteral("接單時間")},
                       {s("pshipdate"), QStringLiteral("預計完成"), F::Input, false, true},
                       {s("pshiptime"), QStringLiteral("預計時間")},
                       {s("okmark"), QStringLiteral("已結案"), F::Check},
                       {s("okdate"), QStringLiteral("結案日期"), F::Input, false, true},
                       {s("oktime"), QStringLiteral("結案時間")},
                       {s("wkhour"), QStringLiteral("處理時數")},
                       {s("wkmemo"), QStringLiteral("待辦內容"), F::Memo},
                       {s("ntflister"), QStringLiteral("通知人員"), F::Memo},
                       {s("keepmemo"), QStringLiteral("處理說明"), F::Memo},
                       {s("okmemo"), QStringLiteral("結案說明"), F::Memo}},
            .written = {s("kindno"), s("tsalesno"), s("salesno"), s("chsalesno"), s("wkmemo"), s("wksub"),
                        s("ntflister"), s("keepmemo"), s("okmemo"), s("okdate"), s("oktime"), s("wkhour"),
                        s("pshipdate"), s("pshiptime"), s("rcdate"), s("rctime"), s("msgtype"), s("okmark"),
                        s("impmark")}};
}

}  // namespace

QWidget* makeRegistry(const rt::WindowArgs& args) { return fw::asModal(new UrgencyBoard(registryDesc(), args)); }
QWidget* makeWkregistry(const rt::WindowArgs& args) { return fw::asModal(new UrgencyBoard(wkregistryDesc(), args)); }
// The dialogs take their row from the view named in cTfile, so they are meant to be opened from a
// board that has set it.
QWidget* makeNewsvevent(const rt::WindowArgs& args) { return fw::asModal(new EditDialog(newsveventDesc(), args)); }
QWidget* makeNewwkmsg(const rt::WindowArgs& args) { return fw::asModal(new EditDialog(newwkmsgDesc(), args)); }

}  // namespace zq::relations
