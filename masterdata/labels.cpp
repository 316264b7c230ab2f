/*
 * Prints customer and goods labels with a number of copies set for each row. A run copies the
 * chosen code range into a temporary work table with a count of 1 per row, lets the user edit it
 * in a modal list, then spreads the rows into a second temporary table that is printed. The count
 * is kept in the field credit throughout. The list finds the work table through the alias left in
 * the shared state, and its answer decides whether printing goes on. Each run erases the temporary
 * tables it made, also when the user quits the list.
 */
#include "masterdata/labels.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include "framework/controls.h"
#include "framework/lookupfields.h"
#include "framework/lookups.h"
#include "platform/codepage/codepage.h"
#include "printing/printentry.h"
#include "runtime/init.h"
#include "runtime/msgbox.h"
#include "runtime/state.h"
#include "runtime/tables.h"

namespace zq::md {

namespace {

// The path serves to create the table; afterwards the session finds and erases it by the alias.
struct WorkTable {
    QString path;   // tempfile "F"
    QString alias;  // its bare name
};

// The alias is read from the shared state right after tempfile, which leaves the new name there,
// so no other tempfile call may come between the two lines. The caller then reaches the table with
// session.at(alias).
WorkTable newWorkTable(db::DataSession& session, const QStringList& fields) {
    WorkTable t;
    t.path = rt::tempfile(QStringLiteral("F"));
    t.alias = rt::state()._xalias.toLower();
    rt::createdbf(session, t.path, fields);
    return t;
}

}  // namespace

// Serves for the work table and for the label table of a run, so expandCopies finds the same names
// in both, and also for the fields declared to the print.
const QStringList& customerLabelFields() {
    // As wide as the customer record's own fields: a label prints them whole.
    static const QStringList f = {QStringLiteral("ctmno C(10)"),    QStringLiteral("ectmname C(50)"),
                                  QStringLiteral("credit N(10,0)"), QStringLiteral("addr1 C(60)"),
                                  QStringLiteral("addr2 C(60)"),    QStringLiteral("addr3 C(60)"),
                                  QStringLiteral("addr4 C(60)"),    QStringLiteral("attention C(30)"),
                                  QStringLiteral("countryno C(10)")};
    return f;
}

// Plabelg::run cuts goodname and desc1 to the 40 given here, so a change of these widths has to be
// made there too.
const QStringList& goodsLabelFields() {
    static const QStringList f = {QStringLiteral("goodno C(20)"), QStringLiteral("goodname C(40)"),
                                  QStringLiteral("credit N(10)"), QStringLiteral("seqno C(10)"),
                                  QStringLiteral("pquan N(10)"),  QStringLiteral("unitf C(5)"),
                                  QStringLiteral("desc1 C(40)")};
    return f;
}

// Builds numbered groups of three: perSheet 2 gives goodno1, goodname1, credit1, goodno2,
// goodname2, credit2. A table for buildSheets must be made with the same perSheet, since that
// function addresses the columns by these numbers.
QStringList sheetFields(int perSheet) {
    QStringList f;
    for (int k = 1; k <= perSheet; ++k)
        f << QStringLiteral("goodno%1 C(20)").arg(k) << QStringLiteral("goodname%1 C(40)").arg(k)
          << QStringLiteral("credit%1 N(10)").arg(k);
    return f;
}

// Deletes the rows without a code, such as one added in the list and left blank. The cursor moves
// on by itself after a removal, so skip belongs in the other branch only; skipping in both would
// pass over the row after each deleted one.
void dropBlankCodes(db::Cursor& c, const QString& keyField) {
    c.top();
    while (c.hasRow()) {
        if (c.text(keyField).trimmed().isEmpty()) c.remove();  // moves on
        else c.skip();
    }
    c.top();
}

// Writes each row of `from` as often as its count says. Rows A, B and C with counts 3, 0 and 1
// become A, A, A, C, and the result is 4. A count of zero or less gives no label, and so does a
// missing count column. Both cursors end on their first row, ready for printing.
int expandCopies(db::Cursor& from, db::Cursor& to, const QString& countField) {
    const int count = from.columnIndex(countField);
    // Pairs the columns by name once, before the loop. A column that `to` lacks is left out, and
    // the count itself is not carried over because each new row stands for one label.
    QVector<QPair<int, int>> shared;  // column in from, column in to
    for (int i = 0; i < from.columns().size(); ++i) {
        if (i == count) continue;
        const int j = to.columnIndex(from.columns()[i].def.name);
        if (j >= 0) shared.append({i, j});
    }
    int labels = 0;
    for (from.top(); from.hasRow(); from.skip()) {
        const long long copies = count >= 0 ? from.number(countField).toLongLong() : 0;
        for (long long n = 0; n < copies; ++n) {
            to.append();
            for (const auto& [i, j] : shared) to.setValue(j, from.value(i));
            ++labels;
        }
    }
    from.top();
    to.top();
    return labels;
}

// Fills the label positions of a sheet row one after the other, and a new item goes on where the
// last one stopped. With perSheet 3 and two copies each of A and B, the first row holds A, A, B
// and the second holds B alone; the result is 4, the number of labels and not of rows.
int buildSheets(db::Cursor& from, db::Cursor& sheets, const QString& codeField, int perSheet) {
    int position = 1;
    int labels = 0;
    for (from.top(); from.hasRow(); from.skip()) {
        const long long copies = from.number(QStringLiteral("credit")).toLongLong();
        for (long long n = 0; n < copies; ++n) {
            // A row is added only when a label is waiting for position 1, so labels that fill the
            // last row exactly leave no empty row behind them.
            if (position == 1) sheets.append();
            sheets.setValue(codeField + QString::number(position), from.text(codeField));
            ++labels;
            if (++position > perSheet) position = 1;
        }
    }
    from.top();
    sheets.top();
    return labels;
}

// ---- The copies list ----

LabelCopies::LabelCopies(const QString& name, const QString& caption, const QList<fw::GridColumn>& columns,
                         const rt::WindowArgs& args)
    : StdForms(name) {
    setWindowTitle(caption);
    // The caller's work table, opened here again.
    if (db::Cursor* rows = fw::callerRows()) {
        // This window reads the table through its own session, so it sees only what the caller has
        // already saved; askCopies saves before it opens the list. If opening fails, m_alias stays
        // empty and work() gives null.
        const rt::Answer<db::Cursor*> opened = rt::openfile(session(), rows->alias());
        if (opened) m_alias = opened.value->alias();
        else if (!opened.warning.isEmpty()) msgbox(opened.warning);
    }

    auto* l = new QVBoxLayout(form());
    m_grid = new fw::Xbrowse(form());
    m_grid->pbrowselect = m_alias;
    m_grid->setColumns(columns);
    l->addWidget(m_grid, 1);
    auto* buttons = new QHBoxLayout;
    m_ok = new fw::Scmdbtn(form());
    m_ok->setObjectName(QStringLiteral("command1"));
    m_ok->setToolTip(QStringLiteral("確定"));
    fw::setPicture(m_ok, QStringLiteral("zqsure.bmp"));
    m_quit = new fw::Scmdbtn(form());
    m_quit->setObjectName(QStringLiteral("command2"));
    m_quit->setToolTip(QStringLiteral("放棄"));
    fw::setPicture(m_quit, QStringLiteral("zqquit.bmp"));
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_quit);
    l->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &LabelCopies::accept);
    connect(m_quit, &QPushButton::clicked, this, &LabelCopies::quit);

    // The code column (the first) is shown and kept in capitals.
    if (db::CursorModel* m = m_grid->model(); m && !columns.isEmpty()) {
        const int codeColumn = m->columnOf(columns.first().field);
        // The formatter changes only what is shown. The stored text is put into capitals by the
        // handler below.
        m->setFormatter(codeColumn, [](const QVariant& v) { return v.toString().toUpper(); });
        const QString field = columns.first().field;
        // The field name is copied into the handler because `columns` belongs to the constructor's
        // caller. Cursor and model are fetched anew each time.
        connect(m, &QAbstractItemModel::dataChanged, this, [this, field](const QModelIndex& a, const QModelIndex& b) {
            db::Cursor* c = work();
            db::CursorModel* m = m_grid->model();
            if (!c || !m) return;
            const int col = m->columnOf(field);
            // A change is reported as a span of columns, so the code column counts as touched when
            // it lies anywhere within the span.
            if (col < a.column() || col > b.column() || !c->hasRow()) return;
            const QString text = c->text(field);
            // Writes only when the text differs. Should the write itself report a change, the
            // second pass finds capitals already and stops there.
            if (text != text.toUpper()) c->setValue(field, text.toUpper());
        });
    }
    resize(900, 420);
    initialize(args);
    setPcondflag(fw::ModeEdit);
}

// Null when the caller's table could not be opened, so the methods below test the result before
// they use it.
db::Cursor* LabelCopies::work() { return m_alias.isEmpty() ? nullptr : session().cursor(m_alias); }

// Saves before it answers. When saving fails, the message is shown and the window stays open with
// the edits still pending. The flag is set before release, so that closeEvent does not replace the
// answer with a cancellation.
void LabelCopies::accept() {
    if (db::Cursor* c = work(); c && c->hasChanges() && !c->tableupdate()) {
        msgbox(QStringLiteral("W") + c->lastError());
        return;
    }
    answerPicked(QStringLiteral("1"));
    m_answered = true;
    release();
}

// Answers as cancelled and takes back the edits that are not yet saved, so the work table keeps
// its saved rows.
void LabelCopies::quit() {
    answerCancelled(QStringLiteral("2"));
    if (db::Cursor* c = work()) c->tablerevert();
    m_answered = true;
    release();
}

// Closing the window without either button counts as quitting. After accept or quit the flag is
// already set and only the base class has work left.
void LabelCopies::closeEvent(QCloseEvent* e) {
    if (!m_answered) {
        answerCancelled(QStringLiteral("2"));
        if (db::Cursor* c = work()) c->tablerevert();
        m_answered = true;
    }
    StdForms::closeEvent(e);
}

// The copies lists' columns narrower than their fields, so that all of them
// are in sight on the smallest screen; a long text scrolls in its cell.
QWidget* makePlabbroc(const rt::WindowArgs& args) {
    // The code comes first because LabelCopies puts the first column into capitals. The field
    // countryno is in the work table but has no column here.
    return fw::asModal(new LabelCopies(
        QStringLiteral("plabbroc"), QStringLiteral("客戶標籤列印"),
        {{QStringLiteral("ctmno"), QStringLiteral("客 戶 代 號"), 10},
         {QStringLiteral("ectmname"), QStringLiteral("  客       戶       名       稱"), 20},
         {QStringLiteral("credit"), QStringLiteral("列印次數"), 6},
         {QStringLiteral("addr1"), QStringLiteral(" 地             址(1)"), 18},
         {QStringLiteral("addr2"), QStringLiteral("地                    址(2)"), 18},
         {QStringLiteral("addr3"), QStringLiteral("地              址(3)"), 18},
         {QStringLiteral("addr4"), QStringLiteral("地              址(4)"), 18},
         {QStringLiteral("attention"), QStringLiteral("連絡人"), 10}},
        args));
}

QWidget* makePlabbrog(const rt::WindowArgs& args) {
    // Shows all the fields of goodsLabelFields. Plabelg::run puts nothing into seqno, so a serial
    // number has to be typed in here.
    return fw::asModal(new LabelCopies(QStringLiteral("stdforms"), QStringLiteral("貨品標籤列印"),
                                       {{QStringLiteral("goodno"), QStringLiteral("貨 品 代 號"), 16},
                                        {QStringLiteral("goodname"), QStringLiteral("貨      品       名       稱"), 24},
                                        {QStringLiteral("credit"), QStringLiteral("列印次數"), 6},
                                        {QStringLiteral("pquan"), QStringLiteral("包數"), 6},
                                        {QStringLiteral("unitf"), QStringLiteral("單位"), 5},
                                        {QStringLiteral("seqno"), QStringLiteral("序號"), 10},
                                        {QStringLiteral("desc1"), QStringLiteral("貨品描述"), 30}},
                                       args));
}

// ---- The label windows ----

LabelPrint::LabelPrint(const QString& name, const QString& caption, const QString& rangeCaption,
                       const QString& table, const QString& tag, const QString& key, const QString& pick,
                       const QList<Paper>& papers)
    : MasterPrint(name, caption, rangeCaption, table, tag, key, pick) {
    rt::init(2);
    placeLookups(2, 30, 2, 2);
    auto* box = new QHBoxLayout;
    box->addWidget(new fw::Slabel(QStringLiteral("紙張格式"), form()));
    m_paper = new fw::Opkey(form());
    m_paper->setObjectName(QStringLiteral("opkey1"));
    // A paper is known by its position, starting at 1, and not by its caption, since two papers
    // may share one. The order given by the derived window must therefore match its layoutOf.
    QStringList captions;
    for (const Paper& p : papers) captions << p.caption;
    m_paper->setOptions(captions);
    auto* notes = new QVBoxLayout;
    // One note per paper, in the same order as the options; the sizes in them tell papers with
    // equal captions apart.
    for (int i = 0; i < papers.size(); ++i) {
        auto* note = new fw::Slabel(papers[i].note, form());
        note->setObjectName(QStringLiteral("label%1").arg(i + 1));
        notes->addWidget(note);
    }
    box->addWidget(m_paper);
    box->addLayout(notes);
    box->addStretch();
    body()->addItem(box);
}

// Returns true only when the rows were saved and the list was accepted. The work table remains in
// either case, so the caller has to erase it on both paths.
bool LabelPrint::askCopies(const QString& list, db::Cursor& work) {
    // Pending rows are written first, because the list opens the table in another session and
    // would not see them.
    if (work.hasChanges() && !work.tableupdate()) {
        msgbox(QStringLiteral("W") + work.lastError());
        return false;
    }
    // Names the table for the list, which asks for its caller's rows while it is being built; it
    // has to be set before the call.
    rt::state().cTfile = work.alias();
    const fw::WindowAnswer answer = fw::callWindow(list, {}, this);
    if (answer.cancelled()) return false;
    // The edits were saved through the list's own cursor, so this one must read the table again to
    // get the new counts.
    work.requery();
    return true;
}

// ---- plabelc ----

Plabelc::Plabelc(const rt::WindowArgs& args)
    : LabelPrint(QStringLiteral("plabelc"), QStringLiteral("客戶郵寄標籤列印"), QStringLiteral("客戶代號 從"),
                 QStringLiteral("ctm"), QStringLiteral("ctmn"), QStringLiteral("ctmno"), QStringLiteral("seekctm"),
                 {{QStringLiteral("連續標籤紙"), QStringLiteral("1排(11*7.7)cm ,版面配置(11*7.7)cm")},
                  {QStringLiteral("A4 標籤紙"), QStringLiteral("1排(10.1*3.8)cm,版面(10.1*3.8)cm")},
                  {QStringLiteral("連續標籤紙"), QStringLiteral("2排(10*3.8)cm ")}}) {
    // Hidden because run here serves the printer and the preview only.
    for (const char* b : {"trsbtn", "exportbtn"}) fw::hideByRights(panel()->button(QString::fromLatin1(b)));
    declare(inputs());
    finish(args);
}

// The numbers follow the order of papers in the constructor; a value other than 2 or 3 gives the
// layout of the first paper. inputs() asks this function too, so the declared layouts match those
// that run prints.
QString Plabelc::layoutOf(int paper) {
    switch (paper) {
    case 2: return QStringLiteral("lplabelc");
    case 3: return QStringLiteral("lplabelm");
    default: return QStringLiteral("lplabelt");
    }
}

printing::PrintInputs Plabelc::inputs() {
    return {.print = QStringLiteral("plabelc"),
            .layouts = {layoutOf(1), layoutOf(2), layoutOf(3)},
            .rows = {},
            .fields = printing::clauseNames(customerLabelFields()),
            .variables = {QStringLiteral("xEtitle"), QStringLiteral("xEaddress1"), QStringLiteral("xEaddress2"),
                          QStringLiteral("xMail"), QStringLiteral("xFax"), QStringLiteral("xTel")},
            .sources = {}};
}

void Plabelc::run(int kind, int, int, const QString&) {
    // Labels go to the printer or the preview, always in full.
    if (kind != printing::KindPrinter && kind != printing::KindPreview) return;
    RangeQuery q = rangeQuery(QStringLiteral("ctm"), QStringLiteral("ctmno"), 10);
    q.columns = QStringList{QStringLiteral("ctmno"), QStringLiteral("ectmname"), QStringLiteral("addr1"),
                            QStringLiteral("addr2"), QStringLiteral("addr3"),    QStringLiteral("addr4"),
                            QStringLiteral("attention"), QStringLiteral("countryno")};
    q.codeOrder = false;
    // Taken before the modal list opens, so the paper is the one chosen when the print was
    // started.
    const int paperNo = paper()->value();
    const rt::State& s = rt::state();
    const QVariantMap vars{{QStringLiteral("xEtitle"), s._xetitle},       {QStringLiteral("xEaddress1"), s._xeaddress1},
                           {QStringLiteral("xEaddress2"), s._xeaddress2}, {QStringLiteral("xMail"), s._xmail},
                           {QStringLiteral("xFax"), s._xfax},             {QStringLiteral("xTel"), s._xtel}};

    const std::unique_ptr<db::Cursor> stored = rangeCursor(database(), q, QStringLiteral("stored"));
    const WorkTable work = newWorkTable(session(), customerLabelFields());
    db::Cursor& w = session().at(work.alias);
    for (stored->top(); stored->hasRow(); stored->skip()) {
        w.append();
        // The query's columns have the same names in the work table, so one loop copies them all.
        for (const QString& c : q.columns) w.setValue(c, stored->text(c));
        // One label per customer unless the user changes the count in the list.
        w.setValue(QStringLiteral("credit"), 1);
    }
    // When the list is cancelled, control goes straight to the erasing of the work table. The
    // label table exists only inside this branch and is erased there.
    if (askCopies(QStringLiteral("plabbroc"), w)) {
        // Done before the copies are made, so a row without a customer code yields no label
        // whatever its count.
        dropBlankCodes(w, QStringLiteral("ctmno"));
        const WorkTable labels = newWorkTable(session(), customerLabelFields());
        db::Cursor& out = session().at(labels.alias);
        expandCopies(w, out);
        printRows(out, kind, layoutOf(paperNo), 0, 0, {}, vars);
        rt::erasetemp(session(), labels.alias);
    }
    rt::erasetemp(session(), work.alias);
}

// ---- plabelg ----

Plabelg::Plabelg(const rt::WindowArgs& args)
    : LabelPrint(QStringLiteral("plabelg"), QStringLiteral("貨品標籤標籤列印"), QStringLiteral("貨品代號 從"),
                 QStringLiteral("goods"), QStringLiteral("goodn"), QStringLiteral("goodno"), QStringLiteral("seekgood"),
                 {{QStringLiteral("連續標籤紙"), QStringLiteral("一行,(15*3.7)cm")},
                  {QStringLiteral("A4 標籤紙"), QStringLiteral("二行")},
                  {QStringLiteral("小標籤"), QStringLiteral("八列三行(單一標籤寬3*高1cm) ,全版(寬10.3*高9.5cm)")},
                  {QStringLiteral("連續標籤紙"), QStringLiteral("一行,(單一標籤寬7*高2.5)cm ,全版(寬15.4*高7)cm")}}) {
    // A widget of its own around caption and options, so followPaper can show or hide both with
    // one call.
    m_contentBox = new QWidget(form());
    m_contentBox->setObjectName(QStringLiteral("contentbox"));
    auto* row = new QHBoxLayout(m_contentBox);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new fw::Slabel(QStringLiteral("列印內容"), m_contentBox));
    m_content = new fw::Opkey(m_contentBox);
    m_content->setObjectName(QStringLiteral("opkey2"));
    m_content->setOptions({QStringLiteral("貨品名稱"), QStringLiteral("貨品描述")});
    row->addWidget(m_content);
    row->addStretch();
    body()->addWidget(m_contentBox);
    // Its room kept while hidden: the window does not squeeze its buttons when it shows.
    QSizePolicy keep = m_contentBox->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_contentBox->setSizePolicy(keep);
    connect(paper(), &fw::Opkey::valueChanged, this, &Plabelg::followPaper);
    declare(inputs());
    finish(args);
    // Called once by hand, so that the content choice fits the paper selected at opening; the
    // signal covers later changes only.
    followPaper();
}

// The choice between goods name and description is offered for paper 4 alone. run still passes its
// current value as cGoodTy for each paper.
void Plabelg::followPaper() {
    const bool four = paper()->value() == 4;
    m_contentBox->setVisible(four);
    m_content->setEnabled(four);
}

QString Plabelg::layoutOf(int paper) {
    // Papers 1 to 4 give lplabelg1 to lplabelg4; a number outside that range, such as 0, falls
    // back to lplabelg1.
    return QStringLiteral("lplabelg%1").arg(paper >= 1 && paper <= 4 ? paper : 1);
}

printing::PrintInputs Plabelg::inputs() {
    return {.print = QStringLiteral("plabelg"),
            .layouts = {layoutOf(1), layoutOf(2), layoutOf(3), layoutOf(4)},
            .rows = {},
            .fields = printing::clauseNames(goodsLabelFields()) + printing::clauseNames(sheetFields()),
            .variables = {QStringLiteral("cGoodTy")},
            .sources = {}};
}

void Plabelg::run(int kind, int first, int last, const QString& exportScript) {
    RangeQuery q = rangeQuery(QStringLiteral("goods"), QStringLiteral("goodno"), 20);
    q.columns = QStringList{QStringLiteral("goodno"), QStringLiteral("goodname"), QStringLiteral("pquan"),
                            QStringLiteral("unitf"), QStringLiteral("desc1")};
    q.codeOrder = false;
    const int paperNo = paper()->value();
    const QVariantMap vars{{QStringLiteral("cGoodTy"), m_content->value()}};

    const std::unique_ptr<db::Cursor> stored = rangeCursor(database(), q, QStringLiteral("stored"));
    const WorkTable work = newWorkTable(session(), goodsLabelFields());
    db::Cursor& w = session().at(work.alias);
    for (stored->top(); stored->hasRow(); stored->skip()) {
        w.append();
        w.setValue(QStringLiteral("goodno"), stored->text(QStringLiteral("goodno")));
        // Cut to fit goodname C(40). In Big5 a Chinese character takes two bytes, so the limit is
        // reached after 20 of them.
        w.setValue(QStringLiteral("goodname"), codepage::big5Left(stored->text(QStringLiteral("goodname")), 40));
        // The field is N(10) without decimals, so a stored 12.6 arrives as 13.
        w.setValue(QStringLiteral("pquan"), stored->number(QStringLiteral("pquan")).rounded(0));
        w.setValue(QStringLiteral("unitf"), stored->text(QStringLiteral("unitf")));
        w.setValue(QStringLiteral("desc1"), codepage::big5Left(stored->text(QStringLiteral("desc1")), 40));
        w.setValue(QStringLiteral("credit"), 1);
    }
    // The label table is not made yet at this point, so only the work table needs erasing.
    if (!askCopies(QStringLiteral("plabbrog"), w)) {
        rt::erasetemp(session(), work.alias);
        return;
    }
    dropBlankCodes(w, QStringLiteral("goodno"));
    // Paper 3 prints several codes from one row and needs the numbered columns. This test and the
    // one that picks buildSheets or expandCopies must agree, or the rows would be written to a
    // table without their columns.
    const WorkTable labels = newWorkTable(session(), paperNo == 3 ? sheetFields() : goodsLabelFields());
    db::Cursor& out = session().at(labels.alias);
    if (paperNo == 3) buildSheets(w, out);
    else expandCopies(w, out);
    // Both tables stay until printRows has returned, because the print reads its rows from the
    // label table.
    printRows(out, kind, layoutOf(paperNo), first, last, exportScript, vars);
    rt::erasetemp(session(), work.alias);
    rt::erasetemp(session(), labels.alias);
}

}  // namespace zq::md
