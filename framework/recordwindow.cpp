/*
 * Builds a record-editing window from a description and then moves it through the records. The
 * constructor opens the data first and then adds the code field, header fields, pages, line grids
 * and buttons, because controls bind to the alias that openData() sets and are placed in areas
 * that must already exist. Area 0 is the header and area n is page n. Afterwards finish()
 * initializes the window and seeks the code it was opened with. Query and browse windows answer a
 * code that goes through seekOrTop(), while a save runs keyReady(), saving() and writeRecord() in
 * that order.
 */
#include "framework/recordwindow.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTextDocument>
#include <QVBoxLayout>

#include "framework/browsewindow.h"
#include "framework/controls.h"
#include "framework/gendbc.h"
#include "framework/lookups.h"
#include "framework/xbrowse.h"
#include "platform/codepage/codepage.h"
#include "platform/db/cursor.h"
#include "platform/db/decimal.h"
#include "runtime/init.h"
#include "runtime/msgbox.h"
#include "runtime/state.h"
#include "runtime/tables.h"

namespace zq::fw {

namespace {

const QString kDatadate = QStringLiteral("datadate");

// A labelled control in one cell: the caption, the control, the text after
// it. `label` gets the caption's label.
QWidget* labelled(QWidget* parent, const QString& caption, QWidget* control, const QString& after, QLabel** label,
                  int stretch = 0, bool blankCaption = false) {
    // With nothing to set beside it the control goes back bare, without a box, and `label` is left
    // as the caller set it.
    if (caption.isEmpty() && after.isEmpty() && !blankCaption) return control;
    auto* box = new QWidget(parent);
    auto* l = new QHBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    if (!caption.isEmpty() || blankCaption) {
        auto* c = new Slabel(caption, box);
        l->addWidget(c);
        *label = c;
    }
    control->setParent(box);
    l->addWidget(control, stretch);
    if (!after.isEmpty()) l->addWidget(new Slabel(after, box));
    // The closing stretch keeps the control at its own width. place() looks for this spacer to put
    // later neighbours ahead of it.
    if (stretch == 0) l->addStretch(1);
    return box;
}

// The window's views in a shared set of open tables are its own: ones left
// there are thrown away first, and closed with the window.
void closeViews(db::DataSession& s, const QStringList& views) {
    for (const QString& view : views)
        if (db::Cursor* c = s.cursor(view)) {
            // Pending edits are dropped before the close, so a view left over from another window
            // does not bring its unsaved rows along.
            c->tablerevert();
            s.close(view);
        }
}

// The one item of `items` that `nameOf` gives `name`; a logic error ("no
// field …", "two fields …") when none or more than one has it.
template <class Item, class NameOf>
Item& onlyNamed(QList<Item>& items, QStringView name, NameOf nameOf, const std::string& what, const QString& where) {
    const std::string named = ' ' + name.toString().toStdString() + " in " + where.toStdString();
    Item* found = nullptr;
    // The search goes on past the first match, since a second one must be reported and not
    // silently passed over.
    for (Item& item : items) {
        if (nameOf(item) != name) continue;
        if (found) throw std::logic_error("two " + what + 's' + named);
        found = &item;
    }
    if (!found) throw std::logic_error("no " + what + named);
    return *found;
}

}  // namespace

// A field goes by its name, or by its column when it has no name. Two fields over one column
// therefore need a name on at least one of them to be told apart. The comparison is
// case-sensitive, and the reference points into `fields`, so it lasts until that list changes.
FieldDesc& RecordDesc::field(QStringView name) {
    return onlyNamed(fields, name, [](const FieldDesc& f) { return f.name.isEmpty() ? f.column : f.name; }, "field",
                     this->name);
}

GridColumn& columnOf(QList<GridColumn>& columns, QStringView field) {
    return onlyNamed(columns, field, [](const GridColumn& c) { return c.field; }, "column", QStringLiteral("the grid"));
}

// The base takes the name before `desc` is moved into m_desc; from there on the body must read
// m_desc.
RecordWindow::RecordWindow(RecordDesc desc, bool privateSession)
    : StdForms(desc.name, privateSession), m_desc(std::move(desc)), m_private(privateSession) {
    setWindowTitle(m_desc.title);
    pxytype = m_desc.pxytype;
    if (privateSession) rt::init(2);
    // Before any control is made: the fields bind to m_alias, and a combo reads its column's width
    // from that cursor.
    openData();

    Area header;
    header.box = new QVBoxLayout(form());
    m_cmd = new CmdMenu(form());
    m_nav = new FPointer(form());
    header.box->addWidget(m_cmd);
    header.box->addWidget(m_nav);
    header.columns = new QHBoxLayout;
    header.box->addLayout(header.columns);
    m_areas << header;
    // The code takes row 0 of the header by itself, so it has to come before the fields, which
    // count their rows on from there.
    buildKey();
    // The header's fields before the pages, so Tab goes from one header
    // field to the next before it enters the pages.
    for (const FieldDesc& f : m_desc.fields)
        if (f.page == 0) buildField(f);
    buildPages();
    for (const FieldDesc& f : m_desc.fields)
        if (f.page != 0) buildField(f);
    // After the last field, because the width of a caption column is known once all its labels are
    // there.
    alignCaptions();
    buildLines();
    // Buttons that stand beside a field were built with that field in buildField(); here come
    // those for the button rows.
    for (const ButtonDesc& b : m_desc.buttons)
        if (b.beside.isEmpty()) buildButton(b);
    if (m_desc.helpBar) {
        auto* help = new Fhelp(form());
        help->ptopic = m_desc.helpTopic;
        m_areas.first().box->addWidget(help);
    }
    wireToolBar();
}

// The header's view comes first, then each line view once, in lower case. A header "Ord" with
// lines "OrdL", "OrdX" and "ordl" gives ord, ordl, ordx. wireToolBar() relies on the header
// standing first.
QStringList RecordWindow::views() const {
    QStringList all;
    if (!m_desc.view.isEmpty()) all << m_desc.view.toLower();
    for (const LinesDesc& l : m_desc.lines)
        if (!all.contains(l.view.toLower())) all << l.view.toLower();
    return all;
}

void RecordWindow::openData() {
    db::DataSession& s = session();
    if (!m_desc.view.isEmpty()) {
        m_alias = m_desc.view.toLower();
        // The session may be shared, so views of the same names are closed before they are opened
        // anew.
        closeViews(s, views());
        for (const QString& view : views()) s.openView(view);
        s.at(m_alias).top();
    } else {
        m_alias = m_desc.table.toLower();
        db::Cursor& t = s.openTable(m_desc.db, m_desc.table);
        if (!m_desc.tag.isEmpty()) t.setOrderTag(m_desc.tag);
        t.top();
    }
    // The key's stored width is kept for lookupKey(), which pads typed codes to it.
    for (const db::CursorColumn& c : s.at(m_alias).columns())
        if (c.def.name.compare(m_desc.key, Qt::CaseInsensitive) == 0) m_keyWidth = c.def.width;
}

void RecordWindow::buildPages() {
    if (m_desc.pages.isEmpty()) return;
    auto* pages = new Stdpage(form());
    // removeTab() takes a page out of the tabs without deleting it, so the widget is deleted by
    // hand.
    while (pages->count() > 0) {
        QWidget* w = pages->widget(0);
        pages->removeTab(0);
        delete w;
    }
    pages->setObjectName(QStringLiteral("stdpage1"));
    // The areas are appended in page order after the header's, which is what makes a field's page
    // number the index of its area.
    for (const QString& caption : m_desc.pages) {
        Area a;
        a.box = new QVBoxLayout(pages->addPage(caption));
        a.columns = new QHBoxLayout;
        a.box->addLayout(a.columns);
        m_areas << a;
    }
    m_areas.first().box->addWidget(pages, 1);
    m_pages = pages;
}

// A page number out of range falls back to the header: with two pages the valid numbers are 0 to
// 2, and 3 gives area 0. The reference points into m_areas, so it must not be kept while pages are
// still being added.
RecordWindow::Area& RecordWindow::area(int page) {
    return m_areas[page >= 0 && page < m_areas.size() ? page : 0];
}

void RecordWindow::buildKey() {
    m_key = new Fgetkey(form());
    m_key->setObjectName(QStringLiteral("fgetkey1"));
    m_key->setCaption(m_desc.keyCaption);
    m_key->pmainkey = true;
    m_key->pshowform = m_desc.keyPick;
    // The code is picked from the window's own table and tag unless the description names others,
    // as a window over a view has to.
    m_key->pshowselect = m_desc.keyPickTable.isEmpty() ? m_desc.table : m_desc.keyPickTable;
    m_key->pshoworder = m_desc.keyPickTag.isEmpty() ? m_desc.tag : m_desc.keyPickTag;
    m_key->pshowkey = m_desc.key;
    m_key->pshowrow = m_desc.keyPickRow;
    m_key->pshowcol = m_desc.keyPickCol;
    m_key->bind(m_alias, m_desc.key);
    Area& header = area(0);
    header.grid(0)->addWidget(m_key, 0, 0);
    // This does by hand what place() does for the fields: row 0 is taken, and a first field marked
    // `beside` finds the code as its neighbour.
    header.rows[0] = 1;
    header.last = m_key;
    header.labels[0] << m_key->label1();
    // A save refuses a blank code, and a new code another record holds as
    // the code field does when it is left.
    Fgetkey* field = m_key;
    m_cmd->pkey = {m_desc.key,
                   [field](const QString&) {
                       refuseKeyOnFile();
                       field->text1()->setFocus();
                   },
                   QStringLiteral("S ") + m_desc.keyCaption + QStringLiteral("無法為空白,故不可存檔")};
    // A new code picked from the list is checked at once, as a typed one is on leaving.
    connect(m_key->text1(), &LookupEdit::picked, this, [this] {
        if (pcondflag() != ModeNew) return;
        pfuture2 = QVariant();
        // A refused code gets the focus back, and keyPicked() does not run for it.
        if (!m_key->text1()->valid()) {
            m_key->text1()->setFocus();
            return;
        }
        keyPicked();
    });
}

// Makes the field columns up to `col` on demand: grid(2) in an empty area creates columns 0, 1 and
// 2. `grids`, `rows` and `labels` grow together, so one index serves all three.
QGridLayout* RecordWindow::Area::grid(int col) {
    while (grids.size() <= col) {
        auto* g = new QGridLayout;
        g->setAlignment(Qt::AlignTop);
        // Columns of fields stand side by side from the left.
        if (columns->count() > 0) delete columns->takeAt(columns->count() - 1);
        // The old stretch was taken out just before, so there is one stretch and it stays last;
        // left in place it would push the columns apart.
        columns->addLayout(g);
        columns->addStretch(1);
        grids << g;
        rows << 0;
        labels << QList<QLabel*>();
    }
    return grids[col];
}

// Puts a control either on a new row of its column or, with `beside`, into the row of the field
// placed last. A neighbour does not become the last field, so several in turn join the same row.
// Without an earlier field in the area, `beside` has no effect and the control gets its own row.
void RecordWindow::place(QWidget* w, int page, int col, bool beside, QLabel* caption) {
    Area& a = area(page);
    if (beside && a.last && !a.last->isEnabled()) {
        // A locked field: what stands beside it stays usable, in a row around both.
        QWidget* locked = a.last;
        // Qt disables the children of a disabled widget, so a neighbour put inside the locked
        // field would be dead too. The holder is enabled and has both as children.
        auto* holder = new QWidget(locked->parentWidget());
        auto* row = new QHBoxLayout(holder);
        row->setContentsMargins(0, 0, 0, 0);
        // The holder takes over the cell while the field is still in the grid; once moved to the
        // new row, the field could not be found there. replaceWidget() hands back the old layout
        // item, which the caller has to delete.
        delete a.grid(a.lastColumn)->replaceWidget(locked, holder);
        row->addWidget(locked);
        row->addStretch(1);
        a.last = holder;
    }
    if (beside && a.last) {
        // Into the row of the field before, ahead of the stretch that ends it.
        if (auto* row = qobject_cast<QHBoxLayout*>(a.last->layout())) {
            // In a row of caption, box and stretch the count is 3 and the last item is a spacer,
            // so the control goes in at 2. A row without a closing stretch gets it at the end.
            const int at = row->count() > 0 && row->itemAt(row->count() - 1)->spacerItem() ? row->count() - 1 : row->count();
            w->setParent(a.last);
            row->insertWidget(at, w);
            return;
        }
        // The last field has no row layout to join, so the control goes to the second cell of the
        // same grid row.
        a.grid(a.lastColumn)->addWidget(w, a.lastRow, 1, Qt::AlignLeft);
        return;
    }
    // grid() comes first because it lengthens `rows` and `labels` to reach `col`.
    QGridLayout* g = a.grid(col);
    if (caption) a.labels[col] << caption;
    a.lastRow = a.rows[col]++;
    a.lastColumn = col;
    a.last = w;
    g->addWidget(w, a.lastRow, 0);
}

void RecordWindow::alignCaptions() {
    for (Area& a : m_areas)
        for (const QList<QLabel*>& column : a.labels) {
            // Each column of each area is measured by itself: captions 40, 65 and 52 wide all get
            // 65, and their boxes start at one edge.
            int width = 0;
            for (QLabel* l : column) width = std::max(width, l->sizeHint().width());
            for (QLabel* l : column) l->setMinimumWidth(width);
        }
}

// Makes the control a description asks for, binds it, names it and places it. `control` is the
// widget that carries the name and is returned; `shown` is what goes into the layout, which may be
// a box around it with caption and trailing text.
QWidget* RecordWindow::buildField(const FieldDesc& f) {
    const QString name = f.name.isEmpty() ? f.column : f.name;
    auto bind = [&](BoundControl* c) {
        if (!f.unbound) c->bind(m_alias, f.column);
    };
    QWidget* shown = nullptr;  // what is placed
    QWidget* control = nullptr;  // what carries the name
    QLabel* caption = nullptr;  // its caption, lined up with the others of its column
    switch (f.control) {
    case Control::Input: {
        auto* g = new Getkey(form());
        g->setCaption(f.caption);
        g->penablephrase = f.phrase;
        g->penablecalendar = f.calendar;
        if (!f.unbound) g->bind(m_alias, f.column);
        else if (!f.type.isEmpty()) g->text1()->setFieldDef(db::FieldDef::parse(name + u' ' + f.type));
        if (!f.picture.isEmpty()) g->text1()->setPicture(f.picture);
        if (!f.tip.isEmpty()) g->text1()->setToolTip(f.tip);
        if (f.locked) g->setEnabled(false);
        // The text goes in at index 2 of Getkey's own row, so this depends on Getkey having a box
        // layout with that order of parts.
        if (!f.after.isEmpty()) static_cast<QBoxLayout*>(g->layout())->insertWidget(2, new Slabel(f.after, g));
        if (!f.beside) caption = g->label1();  // uncaptioned too: its box lines up
        shown = control = g;
        break;
    }
    case Control::Box: {
        auto* b = new Stextbox(form());
        b->penablephrase = f.phrase;
        b->penablecalendar = f.calendar;
        bind(b);
        if (!f.picture.isEmpty()) b->setPicture(f.picture);
        if (!f.tip.isEmpty()) b->setToolTip(f.tip);
        if (f.locked) b->setEnabled(false);
        control = b;
        // On a row of its own it stands where the captioned fields' boxes stand.
        shown = f.beside ? b : labelled(form(), f.caption, b, f.after, &caption, 0, true);
        break;
    }
    case Control::Memo: {
        auto* m = new Textget(form());
        m->penablephrase = f.phrase;
        // Beside line grids a memo keeps to a few lines; the grids take the
        // height. A page of its own leaves it its full height.
        const bool ownPage = f.page > 0 && std::none_of(m_desc.lines.begin(), m_desc.lines.end(),
                                                        [&f](const LinesDesc& l) { return l.page == f.page; });
        // A memo on page 2 keeps its full height while the grids are on page 1; one in the header
        // is cut down as soon as the window has lines. Three lines of 16 with a frame of 1 and a
        // margin of 4 make 3 * 16 + 2 * 5 = 58 pixels.
        if (!m_desc.lines.isEmpty() && !ownPage)
            m->setFixedHeight(3 * m->fontMetrics().lineSpacing() + 2 * (m->frameWidth() + int(m->document()->documentMargin())));
        bind(m);
        if (!f.tip.isEmpty()) m->setToolTip(f.tip);
        control = m;
        shown = labelled(form(), f.caption, m, f.after, &caption, 1);
        break;
    }
    case Control::Options: {
        auto* o = new Opkey(form());
        o->setOptions(f.options);
        bind(o);
        control = o;
        shown = labelled(form(), f.caption, o, f.after, &caption);
        break;
    }
    case Control::Spin: {
        auto* sp = new Spin(form());
        bind(sp);
        // A maximum below the minimum means no range is given, and the control keeps its own.
        if (f.max >= f.min) sp->setRange(f.min, f.max);
        control = sp;
        shown = labelled(form(), f.caption, sp, f.after, &caption);
        break;
    }
    case Control::Combo: {
        auto* c = new Combo(form());
        c->setEditable(true);  // any text may be typed
        if (const db::Cursor* t = session().cursor(m_alias))
            for (const db::CursorColumn& col : t->columns())
                if (col.def.name.compare(f.column, Qt::CaseInsensitive) == 0 && col.def.width > 0) {
                    c->lineEdit()->setValidator(new Big5WidthValidator(col.def.width, c));
                    // The box holds a whole code beside its arrow.
                    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
                    // The visible width follows the column between 4 and 12 characters: a width of
                    // 2 shows 4, 8 shows 8 and 30 shows 12.
                    c->setMinimumContentsLength(std::clamp(col.def.width, 4, 12));
                }
        const int dot = f.items.indexOf(u'.');
        if (dot > 0) {
            // "table.code,name…": the codes, with the other columns beside them in the drop-down.
            const QString table = f.items.left(dot);
            const QStringList columns = f.items.mid(dot + 1).split(u',');
            // A cursor already open under that name is used; otherwise the table is opened from
            // the window's database.
            db::Cursor* items = session().cursor(table);
            if (!items) items = &session().openTable(m_desc.db, table);
            QList<QStringList> rows;
            // The rows are copied as text when the window is built, so later changes to the table
            // do not appear in the drop-down.
            for (items->top(); items->hasRow(); items->skip()) {
                QStringList row;
                for (const QString& col : columns) {
                    // A number shows with its field's decimals, as the grids show it.
                    const int at = items->columnIndex(col.trimmed());
                    // An unknown column gives an empty cell, which keeps the other columns of the
                    // row in their places.
                    const QVariant v = at >= 0 ? items->value(col.trimmed()) : QVariant();
                    if (v.metaType() == QMetaType::fromType<Decimal>())
                        row << v.value<Decimal>().toString(items->columns()[at].def.decimals);
                    else
                        row << v.toString().trimmed();
                }
                rows << row;
            }
            c->setRows(rows);
        }
        bind(c);
        control = c;
        shown = labelled(form(), f.caption, c, f.after, &caption);
        break;
    }
    case Control::Lookup: {
        auto* k = new Fgetkey(form());
        k->setCaption(f.caption);
        k->pshowform = f.lookup.window;
        k->pshowselect = f.lookup.table;
        k->pshoworder = f.lookup.tag;
        k->pshowkey = f.lookup.column;
        if (!f.unbound) k->bind(m_alias, f.column);
        if (f.locked) k->setEnabled(false);
        if (!f.beside) caption = k->label1();
        shown = control = k;
        break;
    }
    case Control::Picture: {
        auto* p = new Getimage(form());
        if (!f.unbound) p->getkey1()->bind(m_alias, f.column);
        // Paths under the program folder are kept relative to it, as the reports read them.
        p->setPictureFolder(rt::programFolder());
        shown = control = p;
        break;
    }
    case Control::Caption:
        shown = control = new Slabel(f.caption, form());
        break;
    }
    // control() finds fields by object name. A picture keeps the name it has, so it is not found
    // under its field's name.
    if (f.control != Control::Picture) control->setObjectName(name);
    if (f.left) leaveRule(control, f);
    if (f.hidden) shown->hide();
    place(shown, f.page, f.col, f.beside, f.beside ? nullptr : caption);
    // After place(), so that the button joins this field's row. The loop takes a copy of each
    // description because the page is changed for this one use.
    for (ButtonDesc b : m_desc.buttons)
        if (!name.isEmpty() && b.beside == name) {
            b.page = f.page;  // on the field's row
            buildButton(b);
        }
    return control;
}

// Runs the field's rule when its text is left. A control with no text to leave, such as a memo or
// options, throws while the window is being built, so a wrong description shows at once.
void RecordWindow::leaveRule(QWidget* control, const FieldDesc& f) {
    FieldEdit* box = qobject_cast<FieldEdit*>(control);
    if (auto* g = qobject_cast<Getkey*>(control)) box = g->text1();
    if (auto* k = qobject_cast<Fgetkey*>(control)) box = k->text1();
    if (box) {
        connect(box, &FieldEdit::left, this, f.left);
        return;
    }
    // A list's typed text is left as its line edit finishes it.
    auto* c = qobject_cast<Combo*>(control);
    if (!c || !c->lineEdit())
        throw std::logic_error("a leave rule on field " + f.column.toStdString() + " of " + m_desc.name.toStdString() +
                               ", which has no text to leave");
    // editingFinished also comes when the focus merely passes through while records are being
    // viewed, hence the mode check.
    connect(c->lineEdit(), &QLineEdit::editingFinished, this, [this, rule = f.left] {
        if (inputMode(pcondflag())) rule();
    });
}

void RecordWindow::buildButton(const ButtonDesc& d) {
    auto* b = new Scmdbtn(d.caption, form());
    b->setObjectName(d.name);
    if (!d.tip.isEmpty()) b->setToolTip(d.tip);
    if (!d.picture.isEmpty()) setPicture(b, d.picture);
    if (!d.accessKey.isNull()) setAccessKey(b, d.accessKey);
    // In a dialog, Qt lets an auto-default button take the Enter key.
    b->setAutoDefault(false);
    b->setEnabled(d.enabled);
    if (!d.beside.isEmpty()) {
        // Tab goes on to the next field; the field's own keys and the mouse reach it.
        b->setFocusPolicy(Qt::ClickFocus);
        place(b, d.page, 0, true);
        return;
    }
    Area& a = area(d.page);
    // The row is made with the area's first button, so areas without buttons have no empty row.
    if (!a.buttons) {
        a.buttons = new QHBoxLayout;
        a.box->addLayout(a.buttons);
    }
    a.buttons->addWidget(b);
}

void RecordWindow::buildLines() {
    if (m_desc.lines.isEmpty()) return;
    // Without pages of their own, several grids become the pages.
    Stdpage* own = nullptr;
    // Three layouts are possible. Several grids without described pages get a tab each, captioned
    // from their descriptions; a single grid without pages goes below the header; with described
    // pages each grid goes to the area its `page` names.
    if (!m_pages && m_desc.lines.size() > 1) {
        own = new Stdpage(form());
        while (own->count() > 0) {
            QWidget* w = own->widget(0);
            own->removeTab(0);
            delete w;
        }
        own->setObjectName(QStringLiteral("stdpage1"));
        m_areas.first().box->addWidget(own, 1);
        m_pages = own;
    }
    for (int i = 0; i < m_desc.lines.size(); ++i) {
        const LinesDesc& l = m_desc.lines.at(i);
        auto* g = new Xbrowse(form(), QStringLiteral("xbrowse%1").arg(i + 1));
        g->pbrowselect = l.view.toLower();
        if (!l.columns.isEmpty()) g->setColumns(l.columns);
        // A line added at the bottom is numbered as it is added, so the lines keep the order typed.
        connect(g, &Xbrowse::rowAppended, this, [g] {
            // Numbered before the refresh, so the new line appears with its number.
            if (db::Cursor* c = g->lineCursor()) numberAddedLine(*c);
            g->refresh();
        });
        if (own) {
            auto* page = static_cast<Stdpage*>(own)->addPage(l.caption);
            (new QVBoxLayout(page))->addWidget(g);
        } else {
            area(l.page).box->addWidget(g, 1);
        }
        m_grids << g;
    }
}

void RecordWindow::wireToolBar() {
    m_cmd->ptablename = m_nav->ptablename = m_alias;
    // Both lists are cleared first, so slots beyond this window's views stay empty.
    m_cmd->pitemtable.fill(QString());
    m_nav->pitemtable.fill(QString());
    // Each line view once, in the order the grids name them.
    QStringList lineViews = views();
    // The header's view is already passed as ptablename; the item slots are for the line views.
    if (!m_desc.view.isEmpty()) lineViews.removeFirst();
    for (int i = 0; i < lineViews.size() && i < int(m_cmd->pitemtable.size()); ++i)
        m_cmd->pitemtable[i] = m_nav->pitemtable[i] = lineViews.at(i);
    const bool withLines = !m_desc.lines.isEmpty();
    m_cmd->potom = m_nav->potom = withLines;
    m_cmd->pviewdbf = m_nav->pviewdbf = withLines && !m_desc.view.isEmpty();
    m_cmd->pmainfield = m_nav->pmainkey = m_desc.key;
    m_cmd->pinplace = m_desc.linesInPlace;
    if (m_desc.dated) m_cmd->setClick(QStringLiteral("newbtn"), [this] { newRecord(); });
    // No outcome means the code or saving() refused before anything was written, and nothing more
    // happens. Once a write was tried, saved() hears how it went, but the toolbar does its
    // after-save work after a success alone.
    m_cmd->setClick(QStringLiteral("savebtn"), [this] {
        const std::optional<SaveOutcome> done = save();
        if (!done) return;
        if (done->ok) m_cmd->afterSave();
        saved(done->ok);
    });
    if (m_desc.phoneStatus)
        m_cmd->setClick(QStringLiteral("closebtn"), [this] {
            endPhoneStatus();
            m_cmd->doClose();
        });
    if (!m_desc.browseWindow.isEmpty()) m_nav->browseAction = [this] { browseRecords(); };
    if (!m_desc.queryWindow.isEmpty()) m_cmd->seekprg = [this] { queryRecord(); };
    if (!m_desc.printWindow.isEmpty())
        m_cmd->printprg = [this] { callWindow(m_desc.printWindow, {}, this); };
}

// Runs after the constructor. A blank key skips the seek and leaves the record where initialize()
// left it; m_phone makes closeEvent() reset the status set here.
void RecordWindow::finish(const rt::WindowArgs& args) {
    initialize(args);
    const QString code = args.as<rt::OpenAt>().key;
    if (!code.trimmed().isEmpty()) seekOrTop(code);
    if (m_desc.phoneStatus) {
        m_phone = true;
        rt::state()._xtelstatus = 1;
    }
}

db::Cursor& RecordWindow::table() { return session().at(m_alias); }

// Finds a control by object name and remembers it. The QPointer turns null when the widget is
// deleted, and the name is compared again in case it was changed; either way the form is searched
// afresh. A name that found nothing is searched again at the next call.
QWidget* RecordWindow::control(const QString& name) const {
    if (name.isEmpty()) return nullptr;
    QPointer<QWidget>& known = m_controls[name];
    if (!known || known->objectName() != name) known = form()->findChild<QWidget*>(name);
    return known;
}

FieldEdit* RecordWindow::edit(const QString& column) const {
    // The code field is named fgetkey1, not after its column, so a search by name would miss it.
    if (column.compare(m_desc.key, Qt::CaseInsensitive) == 0) return m_key->text1();
    QWidget* c = control(column);
    if (auto* g = qobject_cast<Getkey*>(c)) return g->text1();
    if (auto* k = qobject_cast<Fgetkey*>(c)) return k->text1();
    return qobject_cast<FieldEdit*>(c);
}

QPushButton* RecordWindow::button(const QString& name) const { return form()->findChild<QPushButton*>(name); }

// Trimmed after the padding, so a blank code comes out empty, which seekOrTop() takes as no code.
// At width 10, "A12" is padded to ten bytes and comes back as "A12".
QString RecordWindow::lookupKey(const QString& code) const {
    return m_keyWidth > 0 ? codepage::big5Pad(code, m_keyWidth).trimmed() : code.trimmed();
}

void RecordWindow::seekOrTop(const QString& code) {
    db::Cursor& t = table();
    const QString key = lookupKey(code);
    // An empty code and one that is not on file both end at the first record.
    if (key.isEmpty() || !t.locate(m_desc.key, key)) t.top();
    session().requeryItems(m_alias);  // the lines follow their header
    refresh();
}

// keyReady() comes first, and when it refuses, saving() is not called. An empty result means the
// write was not attempted, which differs from an outcome that is not ok.
std::optional<SaveOutcome> RecordWindow::save() {
    if (!keyReady() || !saving()) return std::nullopt;
    return writeRecord();
}

SaveOutcome RecordWindow::writeRecord(const OwnWrites& own) { return m_cmd->doSave(own); }

bool RecordWindow::keyReady() {
    // Set before the code check and for new records alone, so existing ones keep the source they
    // were stored with.
    if (m_desc.sourced && pcondflag() == ModeNew && table().hasRow())
        table().setValue(QStringLiteral("dts"), QStringLiteral("TR-出口貿易"));
    return m_cmd->keyEntered();
}

void RecordWindow::queryRecord() {
    // An answer that holds no text becomes the empty code, so the window then goes to the first
    // record.
    seekOrTop(callWindow(m_desc.queryWindow, {}, this).as<QString>().value_or(QString()));
}

// Runs `sql` into a cursor with a temporary name, opens `window` over it and gives the chosen
// code, or an empty text. No values are bound, so the statement must be complete, and `fields`
// must follow the order of its columns. The cursor is closed on return, so the window must be done
// with it by then.
QString RecordWindow::browseStored(const QString& window, const QString& sql, const QVector<db::FieldDef>& fields) {
    const QString alias = rt::tempfile(QStringLiteral("C")).toLower();
    session().add(db::Cursor::fromQuery(database(), sql, {}, alias, fields)).top();
    const WindowAnswer answer = callWindow(window, BrowseRequest{alias}, this);
    session().close(alias);
    return answer.as<QString>().value_or(QString());
}

void RecordWindow::browseRecords() { seekOrTop(browseAll()); }

void RecordWindow::calendarFor(const QString& column) {
    if (!inputMode(pcondflag()) || !table().hasRow()) return;
    const QDate picked = calendarPick(table().value(column), this);
    // An invalid date means nothing was picked, and the stored date stays.
    if (picked.isValid()) table().setValue(column, picked);
    refresh();
}

QString RecordWindow::browseAll() {
    db::Database& db = database();
    // A window over a header view browses the table its key is picked from,
    // in whichever database holds it.
    const QString table = m_desc.table.isEmpty() ? m_desc.keyPickTable : m_desc.table;
    QString in = m_desc.db;
    const db::TableDef* def = db.findTable(in, table);
    // The window's own database is tried first, then these in order. `in` is changed just while
    // `def` is still missing, so it ends as the database that holds the table: if "st" lacks it
    // and "tr" has it, `in` stays "tr".
    for (const char* other : {"st", "tr", "wk", "ck", "cr"})
        if (!def) def = db.findTable(in = QString::fromLatin1(other), table);
    const db::TableDef* ctm = db.findTable(QStringLiteral("st"), QStringLiteral("ctm"));
    // Without the tables it needs there is no list, and browseRecords() then goes to the first
    // record.
    if (!def || (m_desc.browseCustomerName && !ctm)) return {};
    QVector<db::QueryColumn> columns;
    for (const db::FieldDef& f : def->fields) columns << db::QueryColumn::of(*def, QStringLiteral("t"), f.name);
    // Names from the registry only.
    QString from = db.dialect().qualified(in, def->name) + QStringLiteral(" t");
    if (m_desc.browseCustomerName) {
        columns << db::QueryColumn::of(*ctm, QStringLiteral("c"), QStringLiteral("ectmname"));
        // A left join, so records whose customer is not on file stay in the list with an empty
        // name.
        from += QStringLiteral(" LEFT JOIN %1 c ON c.ctmno = t.ctmno")
                    .arg(db.dialect().qualified(QStringLiteral("st"), ctm->name));
    }
    // The select list and the types passed on both come from `columns`, which keeps them in the
    // same order.
    const QString sql = QStringLiteral("SELECT %1 FROM %2 ORDER BY t.%3").arg(db::selectList(columns), from, m_desc.key);
    return browseStored(m_desc.browseWindow, sql, db::columnTypes(columns));
}

void RecordWindow::newRecord() {
    m_cmd->doNew();
    db::Cursor& t = table();
    // doNew() may not have led to a new record, so the mode and the row are checked before the
    // date is written.
    if (pcondflag() == ModeNew && t.hasRow()) {
        if (t.has(kDatadate)) t.setValue(kDatadate, rt::state()._xtoday);  // a table may keep no date
        refresh();
    }
}

void RecordWindow::endPhoneStatus() { rt::state()._xtelstatus = 0; }

void RecordWindow::closeEvent(QCloseEvent* e) {
    StdForms::closeEvent(e);
    // The base class may refuse the close; the window then stays open and must keep its views and
    // its phone status.
    if (!e->isAccepted()) return;
    if (m_phone) endPhoneStatus();
    // In a shared session the views would outlive the window, so they are reverted and closed
    // here.
    if (!m_private) closeViews(session(), views());
}

}  // namespace zq::fw
