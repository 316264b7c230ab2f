/*
 * Builds the grids that show a cursor's rows for picking, and the controls that choose a range of
 * keys or a way of output. ComputedModel puts computed columns after the cursor's own and fills
 * some of them from other tables, read in batches and cached by code. Showgrid displays such a
 * model, keeps grid and cursor on the same row, and turns Enter, a double-click or its buttons
 * into the answer of the window around it. The range choosers fill their two fields with start
 * values at their first showing, through extremeValue().
 */
#include "framework/pickgrid.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPushButton>
#include <QStyle>
#include <QTableView>

#include <algorithm>
#include <QVBoxLayout>

#include "framework/controls.h"
#include "framework/fields.h"
#include "framework/lookupfields.h"
#include "framework/lookups.h"
#include "platform/codepage/codepage.h"
#include "platform/report/picture.h"
#include "platform/text/text.h"
#include "runtime/dataenv.h"
#include "runtime/init.h"
#include "runtime/lookup.h"
#include "schema/schema.h"
#include "runtime/msgbox.h"
#include "runtime/printer.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"

namespace zq::fw {

// Widths are held between 4 and 40 characters, so a field of 100 takes the room of 40 and one of 1
// that of 4. The caption can widen the column beyond that, so it has to be in the model before
// this is called; setSource() sets it first.
void setColumnChars(QTableView* grid, int column, int chars) {
    const int data = grid->fontMetrics().horizontalAdvance(u'M') * std::clamp(chars, 4, 40);
    QHeaderView* h = grid->horizontalHeader();
    const QString caption = grid->model() ? grid->model()->headerData(column, Qt::Horizontal).toString() : QString();
    const int header = h->fontMetrics().horizontalAdvance(caption) +
                       2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h) + 8;
    grid->setColumnWidth(column, std::max(data, header));
}

void showDatesInDateFormat(db::CursorModel& model, int column) {
    model.setFormatter(column, [](const QVariant& v) {
        return v.metaType() == QMetaType::fromType<QDate>() ? rt::formatDate(v.toDate()) : v.toString();
    });
}

using db::FieldType;

// ---- Showgrid ----

Showgrid::Showgrid(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("showgrid"));
    setFrameShape(QFrame::Box);
    setLineWidth(1);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grid1"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Only the user is barred from moving columns: setSource() still orders them by moveSection()
    // and sets their widths.
    m_grid->horizontalHeader()->setSectionsMovable(false);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->verticalHeader()->setFixedWidth(m_grid->fontMetrics().horizontalAdvance(u'W') * 2);
    // The current row in light cyan, every other row white, in all columns.
    QPalette p = m_grid->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(g, QPalette::Highlight, QColor::fromRgb(kPickRowColour));
        p.setColor(g, QPalette::HighlightedText, Qt::black);
        p.setColor(g, QPalette::Base, Qt::white);
    }
    m_grid->setPalette(p);
    m_grid->installEventFilter(this);
    connect(m_grid, &QTableView::doubleClicked, this, &Showgrid::onActivated);

    m_ok = new QPushButton(this);
    m_ok->setObjectName(QStringLiteral("command1"));
    m_ok->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    m_quit = new QPushButton(this);
    m_quit->setObjectName(QStringLiteral("command2"));
    m_quit->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    m_ok->setAutoDefault(false);
    m_quit->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, [this] { choose(); });
    connect(m_quit, &QPushButton::clicked, this, [this] { quit(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_quit);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(1, 1, 1, 1);
    l->addWidget(m_grid, 1);
    l->addLayout(buttons);
}

// m_model is a member and is destroyed before QObject deletes the child widgets, so the view would
// otherwise outlive its model with a pointer to it.
Showgrid::~Showgrid() {
    // The view lets go of the model before the model goes.
    m_grid->setModel(nullptr);
}

// ---- ComputedModel ----

ComputedModel::ComputedModel(db::Cursor& cursor, const QList<GridColumn>& computed)
    : CursorModel(cursor), m_captions(computed.size()) {
    // Five lists run in step here, one entry for each computed column; a column that reads no
    // named rows gets source -1 and no places. Two columns over the same table and key, the first
    // with field a and the second with b and a, share one source whose fields are a, b; their
    // places are 0 and 1, 0.
    for (const GridColumn& gc : computed) {
        m_computed << gc.compute;
        m_numbers << gc.number;
        m_named << gc.named;
        int source = -1;
        QList<int> places;
        if (gc.named) {
            // One read a table and key: the columns over it share their rows.
            const GridColumn::Named& n = *gc.named;
            for (int i = 0; i < m_sources.size() && source < 0; ++i)
                if (m_sources[i].table == n.table && m_sources[i].key == n.key) source = i;
            if (source < 0) {
                source = int(m_sources.size());
                m_sources.append({n.table, n.key, {}, cursor.columnIndex(n.key), {}});
            }
            QStringList& fields = m_sources[source].fields;
            for (const QString& f : n.fields) {
                if (!fields.contains(f)) fields << f;
                places << int(fields.indexOf(f));
            }
        }
        m_source << source;
        m_fieldsOf << places;
    }
    m_namedLoads = cursor.loads();
    try {
        readNamed();
    } catch (const db::DbError&) {
    }
}

// Trailing blanks are cut from the line's code here and from the key in readNamed(), so a code
// padded to its field's width still meets its row. An empty code, which also stands for a key
// field the cursor lacks, is not looked up.
QString ComputedModel::codeOf(const NamedRows& source, const QVector<QVariant>& line) const {
    return source.keyColumn < 0 ? QString() : codepage::rtrim(line.value(source.keyColumn).toString());
}

void ComputedModel::readNamed(int only, const QString* code) const {
    if (m_sources.isEmpty()) return;
    const db::Cursor& c = cursor();
    for (int n = 0; n < m_sources.size(); ++n) {
        if (only >= 0 && n != only) continue;
        NamedRows& source = m_sources[n];
        // A code no row had is looked for again: its row may have been added since.
        QStringList missing;
        const auto want = [&](const QString& k) {
            if (!k.isEmpty() && source.rows.value(k).isEmpty() && !missing.contains(k)) missing << k;
        };
        if (code) {
            want(*code);
        } else {
            // The lines read so far: a line view read in chunks is not read to its end here.
            for (int i = 0; i < c.loadedRows(); ++i) want(codeOf(source, c.rowInOrder(i).values));
        }
        if (missing.isEmpty()) continue;
        // Each code is entered with an empty row before the query. data() asks only for codes that
        // have no entry, so a code that is not on file does not cost a query at each repaint; a
        // later call of this method still counts it as missing.
        for (const QString& k : missing) source.rows.insert(k, {});
        // Only the first text goes through arg(); the %1 added after it survives for
        // rowsWithCodes(). With key k, fields a and b and table t the text is SELECT k, a, b FROM
        // t WHERE %1.
        const QString sql = QStringLiteral("SELECT %1, %2 FROM %3 WHERE ")
                                .arg(source.key, source.fields.join(QStringLiteral(", ")), source.table) +
                            QStringLiteral("%1");
        for (const QVariantList& row : rt::database().rowsWithCodes(sql, source.key, missing)) {
            // The first value is the key and the rest keep the order of source.fields, which is
            // what the places in m_fieldsOf count by. If several rows bear one code, the last one
            // read stays.
            const QString k = codepage::rtrim(row.value(0).toString());
            if (source.rows.contains(k)) source.rows[k] = row.mid(1);
        }
    }
}

int ComputedModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : CursorModel::columnCount() + int(m_computed.size());
}

bool ComputedModel::isCheck(const QModelIndex& index) const {
    return index.isValid() && m_checks.contains(index.column());
}

bool ComputedModel::numberCheck(const QModelIndex& index) const {
    const int c = isCheck(index) ? cursorColumn(index.column()) : -1;
    return c >= 0 && cursor().columns()[c].def.type != FieldType::L;
}

QVariant ComputedModel::data(const QModelIndex& index, int role) const {
    if (numberCheck(index)) {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::TextAlignmentRole: return {};
        case Qt::CheckStateRole: {
            const QVariant v = CursorModel::data(index, Qt::EditRole);
            // No value means no box at all, whereas text that is no number counts as zero and
            // shows an empty box: 0.00 is unticked, 2 is ticked.
            if (!v.isValid()) return {};
            const bool ticked = !Decimal::parse(v.toString().trimmed()).value_or(Decimal()).isZero();
            return int(ticked ? Qt::Checked : Qt::Unchecked);
        }
        default: return CursorModel::data(index, role);
        }
    }
    const int k = computedIndex(index);
    if (k < 0) return CursorModel::data(index, role);
    if (role == Qt::TextAlignmentRole && m_numbers[k]) return int(Qt::AlignRight | Qt::AlignVCenter);
    // Computed columns answer text and, for numbers, alignment. The edit role gets nothing, so a
    // computed value cannot serve as the key in Showgrid::currentKey().
    if (role != Qt::DisplayRole) return {};
    const db::Cursor& c = cursor();
    int row = index.row();
    // In keyset mode only the model's row 0 has a line, the cursor's current one; in other modes
    // the model's row is the place in the cursor's order.
    if (c.mode() == db::FetchMode::Keyset) row = row == 0 && c.hasRow() ? c.currentIndex() : -1;
    if (row < 0 || row >= c.rowsInOrder()) return {};
    const QVector<QVariant>& line = c.rowInOrder(row).values;
    // Drawn while the server is out of reach: blank until it is back.
    try {
        if (const std::optional<GridColumn::Named>& n = m_named[k]) {
            NamedRows& source = m_sources[m_source[k]];
            const QString code = codeOf(source, line);
            // A code put in by the window's code since the lines were read.
            if (!code.isEmpty() && !source.rows.contains(code)) readNamed(m_source[k], &code);
            const QVariantList named = code.isEmpty() ? QVariantList() : source.rows.value(code);
            QVariantList fields;
            // value() gives an empty QVariant for a missing place, so a code with no row still
            // reaches text() with as many fields as the column named.
            for (int place : m_fieldsOf[k]) fields << named.value(place);
            return n->text ? n->text(c, line, fields) : QString();
        }
        if (!m_computed[k]) return QString();
        return m_computed[k](c, line);
    } catch (const db::DbError&) {
        return QString();
    }
}

bool ComputedModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (numberCheck(index)) {
        if (role != Qt::CheckStateRole) return false;
        const bool ticked = value.toInt() == Qt::Checked;
        return CursorModel::setData(index, ticked ? QStringLiteral("1") : QStringLiteral("0"), Qt::EditRole);
    }
    if (computedIndex(index) >= 0 || !CursorModel::setData(index, value, role)) return false;
    // A line's code changed: its named rows before the grid draws it again.
    const int column = cursorColumn(index.column());
    // One column can be the key of several sources, so the search does not stop at the first. A
    // failed read does not undo the edit, which CursorModel has already taken: the result is still
    // true.
    for (int n = 0; n < m_sources.size(); ++n)
        if (m_sources[n].keyColumn == column && cursor().hasRow()) {
            const QString code = codeOf(m_sources[n], cursor().rowInOrder(cursor().currentIndex()).values);
            try {
                readNamed(n, &code);
            } catch (const db::DbError&) {
            }
        }
    return true;
}

Qt::ItemFlags ComputedModel::flags(const QModelIndex& index) const {
    if (isCheck(index)) {
        // A box is ticked, not typed in, so the editable flag gives way to the checkable one.
        // Where CursorModel allows no edit, its flags are passed on unchanged.
        const Qt::ItemFlags fl = CursorModel::flags(index);
        return fl & Qt::ItemIsEditable ? (fl & ~Qt::ItemIsEditable) | Qt::ItemIsUserCheckable : fl;
    }
    if (computedIndex(index) < 0) return CursorModel::flags(index);
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

QVariant ComputedModel::headerData(int section, Qt::Orientation orientation, int role) const {
    const int k = section - CursorModel::columnCount();
    if (orientation != Qt::Horizontal || k < 0) return CursorModel::headerData(section, orientation, role);
    return role == Qt::DisplayRole && k < m_captions.size() ? QVariant(m_captions[k]) : QVariant();
}

bool ComputedModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) {
    const int k = section - CursorModel::columnCount();
    if (orientation != Qt::Horizontal || k < 0) return CursorModel::setHeaderData(section, orientation, value, role);
    if (k >= m_captions.size()) return false;
    m_captions[k] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

void ComputedModel::refreshComputed() {
    if (!m_sources.isEmpty()) {
        // Lines read again: their named rows are read again too, once.
        if (cursor().loads() != m_namedLoads) {
            m_namedLoads = cursor().loads();
            for (NamedRows& source : m_sources) source.rows.clear();
        }
        try {
            readNamed();
        } catch (const db::DbError&) {
        }
    }
    if (m_computed.isEmpty() || rowCount() == 0) return;
    emit dataChanged(index(0, computedColumn(0)), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
}

// With 5 cursor columns and 2 computed ones, columns 5 and 6 give 0 and 1, and column 4 gives -1.
int ComputedModel::computedIndex(const QModelIndex& index) const {
    const int k = index.isValid() ? index.column() - CursorModel::columnCount() : -1;
    return k >= 0 && k < m_computed.size() ? k : -1;
}

// ---- Showgrid ----

namespace {

// The characters a column of the pick grid shows by default: its field's
// width (a date's text), 12 where it has no field.
int shownChars(const db::CursorModel& model, int column) {
    const int cc = model.cursorColumn(column);
    if (cc < 0) return 12;
    const db::FieldDef& f = model.cursor().columns()[cc].def;
    return f.type == FieldType::D ? 10 : f.width > 0 ? f.width : 12;
}

}  // namespace

void Showgrid::setSource(db::Cursor& cursor, const QList<GridColumn>& columns) {
    // The computed columns are gathered in the order given, and the loop below counts them with k
    // under the same test, so the k-th computed column of the model is the k-th of the list.
    QList<GridColumn> computed;
    for (const GridColumn& gc : columns)
        if (showsOwnText(gc)) computed << gc;
    auto model = std::make_unique<ComputedModel>(cursor, computed);
    QItemSelectionModel* oldSelection = m_grid->selectionModel();
    // The order matters: the view moves to the new model before m_model lets the old one go.
    // setModel() does not delete the selection model it replaces, so that is done here.
    m_grid->setModel(model.get());
    delete oldSelection;
    m_model = std::move(model);

    m_shown.clear();
    QList<int> widths;  // characters of each shown column
    if (columns.isEmpty()) {
        for (int c = 0; c < std::min(2, m_model->columnCount()); ++c) {
            m_model->setHeaderData(c, Qt::Horizontal, QStringLiteral("Header%1").arg(c + 1));
            m_shown << c;
            widths << 12;
        }
    } else {
        int k = 0;
        QSet<int> checks;
        for (const GridColumn& gc : columns) {
            const int c = showsOwnText(gc) ? static_cast<ComputedModel*>(m_model.get())->computedColumn(k++)
                                     : m_model->columnOf(gc.field.toLower());
            // A field the cursor lacks is passed over without a word, so later columns move up:
            // modelColumn() counts the columns shown, not those asked for.
            if (c < 0) continue;
            m_model->setHeaderData(c, Qt::Horizontal, gc.caption);
            // The first of check, picture, chars and date format that applies decides how the text
            // is made, so a date column with chars set is cut and not formatted. The width follows
            // its own order: chars, then the length of the picture (7 for 999,999), then the
            // field.
            if (gc.check && !showsOwnText(gc)) {
                checks << c;
            } else if (!gc.picture.isEmpty()) {
                const QString picture = gc.picture;
                m_model->setFormatter(
                    c, [picture](const QVariant& v) { return report::formatPicture(v, picture).trimmed(); });
            } else if (gc.chars > 0) {
                const int n = gc.chars;
                m_model->setFormatter(c, [n](const QVariant& v) { return v.toString().left(n); });
            } else if (const int cc = m_model->cursorColumn(c); cc >= 0 && cursor.columns()[cc].def.type == FieldType::D) {
                showDatesInDateFormat(*m_model, c);
            }
            m_shown << c;
            widths << (gc.chars > 0 ? gc.chars : !gc.picture.isEmpty() ? int(gc.picture.size()) : shownChars(*m_model, c));
        }
        static_cast<ComputedModel*>(m_model.get())->setCheckColumns(checks);
    }
    QHeaderView* h = m_grid->horizontalHeader();
    for (int c = 0; c < m_model->columnCount(); ++c) m_grid->setColumnHidden(c, !m_shown.contains(c));
    // moveSection() changes only where a column is drawn, not its number in the model. With
    // m_shown holding 3 and 1, model column 3 moves to place 0 and column 1 to place 1.
    for (int i = 0; i < m_shown.size(); ++i) h->moveSection(h->visualIndex(m_shown[i]), i);
    for (int i = 0; i < m_shown.size(); ++i) setColumnChars(m_grid, m_shown[i], widths[i]);

    // setModel() gave the view a new selection model, so this link is made anew for each source.
    // The two links do not chase each other: followCurrent() moves the grid only when its row
    // differs from the model's.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now) {
                if (now.isValid() && m_model) m_model->setCurrentRow(now.row());
            });
    connect(m_model.get(), &db::CursorModel::currentRowChanged, this, [this] { followCurrent(); });
    if (m_model->currentRow() < 0 && m_model->rowCount() > 0) m_model->setCurrentRow(0);
    followCurrent();
}

void Showgrid::clearSource() {
    QItemSelectionModel* oldSelection = m_grid->selectionModel();
    m_grid->setModel(nullptr);
    delete oldSelection;
    m_model.reset();
    m_shown.clear();
}

// Counts from 1 over the columns shown. The -1 for a missing column matches no valid index, so the
// comparisons in onActivated() simply fail.
int Showgrid::modelColumn(int n) const { return n >= 1 && n <= m_shown.size() ? m_shown[n - 1] : -1; }

void Showgrid::followCurrent() {
    if (!m_model) return;
    const int row = m_model->currentRow();
    if (row < 0) return;
    const QModelIndex now = m_grid->currentIndex();
    const int col = now.isValid() ? now.column() : modelColumn(1);
    if (now.row() != row) m_grid->setCurrentIndex(m_model->index(row, col < 0 ? 0 : col));
    // The whole row selected, the current cell left where it is (selectRow
    // would move it to the column at the view's left edge).
    m_grid->selectionModel()->select(m_model->index(row, 0),
                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Reads the edit value, not the text drawn, so a column cut to 10 characters still gives its whole
// key. The grid's own row comes first, the model's only when the grid has none.
QString Showgrid::currentKey() const {
    if (!m_model || m_shown.isEmpty()) return {};
    int row = m_grid->currentIndex().row();
    if (row < 0) row = m_model->currentRow();
    if (row < 0) return {};
    return m_model->data(m_model->index(row, m_shown.first()), Qt::EditRole).toString().trimmed();
}

// Without an answer function the key is the value of the first column shown. With one, the cursor
// is first put on the chosen row, since the function is handed the cursor and not a row. The
// window's answer is set before release(), because callWindow() reads it as the frame hides.
void Showgrid::choose() {
    QString key;
    if (!m_answer) {
        key = currentKey();
    } else if (m_model) {
        int row = m_grid->currentIndex().row();
        if (row < 0) row = m_model->currentRow();
        if (row >= 0) m_model->setCurrentRow(row);
        key = m_answer(m_model->cursor());
    }
    emit chosen(key);
    if (StdForms* w = formsetOf(this)) {
        setPshowmark(w, true);
        w->answerPicked(key);
        w->release();
    }
}

void Showgrid::quit() {
    if (StdForms* w = formsetOf(this)) {
        setPshowmark(w, false);
        w->answerCancelled();
        w->release();
    }
}

void Showgrid::onActivated(const QModelIndex& index) {
    if (!index.isValid()) return;
    // The answer belongs to column 1, so a double-click in column 2 first moves the current cell
    // there. Double-clicks in further columns choose nothing.
    if (index.column() == modelColumn(2)) {
        m_grid->setCurrentIndex(m_model->index(index.row(), modelColumn(1)));
        choose();
    } else if (index.column() == modelColumn(1)) {
        choose();
    }
}

bool Showgrid::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_grid && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Enter chooses in column 1 only; elsewhere it presses no button either.
            const QModelIndex now = m_grid->currentIndex();
            // Enter chooses in an empty grid as well, where no cell is current; the key is then
            // empty unless an answer function supplies one.
            if (!now.isValid() || now.column() == modelColumn(1)) choose();
            return true;
        }
    }
    return QFrame::eventFilter(watched, e);
}

// ---- PickWindow ----

PickWindow::PickWindow(const QString& name, const QString& caption, const rt::WindowArgs& args)
    : StdForms(name) {
    setWindowTitle(caption);
    const auto request = args.as<PickRequest>();
    m_start = request.start;
    m_top = request.top;
    m_left = request.left;
    answerPicked(m_start);
    session().setPkeyvalue(m_start);
    m_grid = new Showgrid(form());
    m_grid->setObjectName(QStringLiteral("showgrid1"));
    QLayout* l = form()->layout();
    if (!l) l = new QVBoxLayout(form());
    l->addWidget(m_grid);
    initialize(args);
    setPcondflag(ModeBrowse);
}

void PickWindow::openPickView(const QString& view, const QList<GridColumn>& columns) {
    // Set before the view is read, so that a view which depends on it starts from the value handed
    // in. A view already open in the session is read again rather than opened a second time.
    session().setPkeyvalue(m_start);
    db::Cursor* c = session().cursor(view);
    if (c)
        c->requery();
    else
        c = &session().openView(view);
    m_grid->setSource(*c, columns);
}

void PickWindow::showEvent(QShowEvent* e) {
    StdForms::showEvent(e);
    if (m_placed) return;
    m_placed = true;
    placeAtCells(this, m_top, m_left);
    m_grid->grid1()->setFocus(Qt::OtherFocusReason);
}

rt::WindowCreator pickListCreator(PickList m) {
    // The list is held by value, so the creator can be run again for each opening. The buttons are
    // set before asModal(), because ModalHost reads pmaxbutton while it is being made.
    return [m](const rt::WindowArgs& args) -> QWidget* {
        auto* w = new PickWindow(QStringLiteral("stdforms"), m.caption, args);
        w->openPickView(m.view, m.columns);
        if (m.answer) w->showgrid1()->setAnswer(m.answer);
        w->setMinMaxButtons(m.minMax);
        return asModal(w);
    };
}

// Checks both fields at once, so a wrong name fails when the column is set up and not while the
// grid is drawn. Each call of the compute function that finds its key runs a query of its own;
// columns with `named` share their reads instead.
GridColumn lookedUpColumn(const QString& caption, const QString& table, const QString& key, const QString& result) {
    const db::TableDef& def = schema::registry().tableDef(QStringLiteral("st"), table);
    if (!def.field(key) || !def.field(result))
        throw db::SchemaError(("no field " + key + " or " + result + " in st." + table).toStdString());
    GridColumn c;
    c.field = result;
    c.caption = caption;
    c.chars = def.field(result)->width;  // as wide as the field it shows
    c.compute = [def, key, result](const db::Cursor& cursor, const QVector<QVariant>& values) -> QString {
        const int i = cursor.columnIndex(key);
        if (i < 0 || i >= values.size()) return {};
        db::Database& db = rt::database();
        return db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                             .arg(db::Dialect::quote(result), sqlTableName(db, def), db::Dialect::quote(key)),
                         {values[i].toString()})
            .toString();
    };
    return c;
}

// ---- The range choosers ----

namespace {

// The registry's table `table` and its field `field`; throws db::SchemaError
// for either unknown.
std::pair<const db::TableDef*, const db::FieldDef*> tableField(const db::Database& db, const QString& table,
                                                              const QString& field) {
    const db::TableDef* t = rt::registeredTable(db, table);
    if (!t) throw db::SchemaError(("no table " + table).toStdString());
    const db::FieldDef* f = t->field(field.trimmed().toLower());
    if (!f) throw db::SchemaError(("no field " + field + " in " + table).toStdString());
    return {t, f};
}

}  // namespace

std::optional<QVariant> extremeValue(db::Database& db, const QString& table, const QString& field, bool greatest) {
    const auto [t, f] = tableField(db, table, field);
    const QString col = db::Dialect::quote(f->name);
    const QString order = f->type == FieldType::C ? db.dialect().textOrder(col) : col;
    const QString sql = QStringLiteral("SELECT %1 FROM %2 ORDER BY %3 %4 LIMIT 1")
                            .arg(col, sqlTableName(db, *t), order,
                                 greatest ? QStringLiteral("DESC") : QStringLiteral("ASC"));
    const QVector<QVariantList> rows = db.rows(sql);
    // No rows gives nothing, which leaves the choice to the caller; a value the field cannot take
    // gives the field's empty value. From the codes A01 and B07 the greatest is B07.
    if (rows.isEmpty()) return std::nullopt;
    bool ok = true;
    const QVariant v = f->normalize(rows.first().value(0), &ok);
    return ok ? v : f->emptyValue();
}

namespace {

bool isRightClick(QEvent* e) { return e->type() == QEvent::ContextMenu; }

template <class Field>
void layoutChooser(QFrame* box, Slabel* l1, Field* begin, Slabel* l2, Field* end) {
    box->setFrameShape(QFrame::NoFrame);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(2, 2, 2, 2);
    // Side by side at the fields' widths; the room left lies after them.
    row->addWidget(l1);
    row->addWidget(begin);
    row->addWidget(l2);
    row->addWidget(end);
    row->addStretch(1);
}

}  // namespace

RangeChooser::RangeChooser(QWidget* parent, const QString& name, const QString& caption) : QFrame(parent) {
    setObjectName(name);
    m_label1 = new Slabel(caption, this);
    m_label1->setObjectName(QStringLiteral("slabel1"));
    m_label2 = new Slabel(QStringLiteral("至"), this);
    m_label2->setObjectName(QStringLiteral("slabel2"));
}

void RangeChooser::setFields(FieldEdit* begin, FieldEdit* end) {
    m_begin = begin;
    m_end = end;
    begin->setObjectName(QStringLiteral("xbeginno"));
    end->setObjectName(QStringLiteral("xendno"));
    layoutChooser(this, m_label1, begin, m_label2, end);
    for (QWidget* w : {static_cast<QWidget*>(m_label1), static_cast<QWidget*>(m_label2), static_cast<QWidget*>(end)})
        w->installEventFilter(this);
}

// Runs at the first showing and not in the constructor, so table, key and start value can still be
// set on the fields after the chooser is made. The flag goes up before the fields are filled, so a
// showing that comes in between does not start them again.
void RangeChooser::start() {
    if (m_started) return;
    m_started = true;
    for (FieldEdit* f : {m_begin, m_end}) startField(f);
}

void RangeChooser::showEvent(QShowEvent* e) {
    QFrame::showEvent(e);
    start();
}

// A right-click on either label or on the second field copies the first value into the second,
// making the range a single value. Returning true keeps the event from opening a menu.
bool RangeChooser::eventFilter(QObject* watched, QEvent* e) {
    if (isRightClick(e) && (watched == m_label1 || watched == m_label2 || watched == m_end)) {
        m_end->setValue(m_begin->value());
        return true;
    }
    return QFrame::eventFilter(watched, e);
}

PchoiceX::PchoiceX(QWidget* parent) : RangeChooser(parent, QStringLiteral("pchoice_x"), QStringLiteral("查詢範圍 從")) {
    m_begin = new Stextbox(this);
    m_end = new Stextbox(this);
    setFields(m_begin, m_end);
}

void PchoiceX::startField(FieldEdit* field) {
    // The cast holds because the constructor hands setFields() two boxes of this type; the same
    // goes for PchoiceW. A pdispvalue other than 1 or 2 leaves the box as it was.
    auto* f = static_cast<Stextbox*>(field);
    if (f->pdispvalue != 1 && f->pdispvalue != 2) return;
    db::DataSession* s = sessionOf(f);
    if (!s) return;
    try {
        // The box takes the type of the values it ranges over, rows or none.
        f->setFieldDef(*tableField(s->database(), f->pdispselect, f->pdispkey).second);
        const auto v = extremeValue(s->database(), f->pdispselect, f->pdispkey, f->pdispvalue == 2);
        f->setValue(v ? *v : f->fieldDef().emptyValue());
    } catch (const std::exception& e) {
        qWarning("range start value: %s", e.what());
    }
}

PchoiceW::PchoiceW(QWidget* parent) : RangeChooser(parent, QStringLiteral("pchoice_w"), QStringLiteral("查詢代號 從")) {
    m_begin = new Bgetkey(this);
    m_end = new Bgetkey(this);
    setFields(m_begin, m_end);
}

void PchoiceW::startField(FieldEdit* field) {
    auto* f = static_cast<Bgetkey*>(field);
    db::DataSession* s = sessionOf(f);
    if (!s) return;
    // As wide as the key it takes.
    if (const db::TableDef* t = rt::registeredTable(s->database(), f->pshowselect))
        if (const db::FieldDef* key = t->field(f->pshowkey.trimmed().toLower())) f->setFieldDef(*key);
    // The width is set even when no start value is asked for, and an unknown table or field is
    // passed over there. With a start value asked for, extremeValue() throws for it and the user
    // gets a message.
    if (f->pdispvalue != 1 && f->pdispvalue != 2) return;
    try {
        const auto v = extremeValue(s->database(), f->pshowselect, f->pshowkey, f->pdispvalue == 2);
        f->setValue(v ? v->toString() : QString());
    } catch (const std::exception& e) {
        qWarning("range start value: %s", e.what());
        msgbox(txt(u"W通道無法建立,請重新進入"));
    }
}

// ---- PchoiceP ----

PchoiceP::PchoiceP(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("pchoice_p"));
    setFrameShape(QFrame::NoFrame);
    m_label = new QLabel(QStringLiteral("輸出方式"), this);
    m_label->setObjectName(QStringLiteral("label1"));
    m_devset = new Opkey(this);
    m_devset->setObjectName(QStringLiteral("devset"));
    m_devset->setOptions({QStringLiteral("印表機"), QStringLiteral("螢光幕"), QStringLiteral("檔  案")});
    m_devset->setValue(2);
    m_go = new QPushButton(QStringLiteral("確 定"), this);
    m_go->setObjectName(QStringLiteral("goprnbtn"));
    m_set = new QPushButton(QStringLiteral("設 定"), this);
    m_set->setObjectName(QStringLiteral("prnsetbtn"));
    m_exit = new QPushButton(QStringLiteral("結 束"), this);
    m_exit->setObjectName(QStringLiteral("exitbtn"));
    connect(m_set, &QPushButton::clicked, this, [this] { setUp(); });
    connect(m_exit, &QPushButton::clicked, this, [this] {
        if (StdForms* w = formsetOf(this))
            w->release();
        else
            window()->close();
    });
    auto* l = new QHBoxLayout(this);
    l->addWidget(m_label);
    l->addWidget(m_devset);
    l->addWidget(m_go);
    l->addWidget(m_set);
    l->addWidget(m_exit);
}

void PchoiceP::setUp() {
    // Setting 1/85 "1": the page set-up; otherwise the printer set-up.
    if (setting::printing::setupProcedure.flag()) {
        // Both dialogs work on the one printer object of the program and write what the user
        // accepts into it, so the results of exec() are not needed.
        QPageSetupDialog dialog(&rt::programPrinter(), this);
        dialog.exec();
    } else {
        QPrintDialog dialog(&rt::programPrinter(), this);
        dialog.exec();
    }
}

}  // namespace zq::fw
