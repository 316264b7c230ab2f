/*
 * Presents a cursor's rows and shown columns as a Qt table, handing rows to the views in chunks
 * instead of all at once. m_count is the number of rows the cursor has read, m_fetched how many of
 * them the views know, and m_keys the row ids of those. Edits enter through setData, which moves
 * the cursor to the row and sets the value there. After the cursor has changed by other means,
 * syncFromCursor compares row ids and reports one inserted row, one removed row or a full reset.
 * m_changing blocks nested changes while Qt's signals run. The cursor must outlive the model.
 */
#include "platform/db/cursormodel.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>

namespace zq::db {

namespace {

// Rowids identify rows; 0 (a row not yet written, a query's row) matches any.
bool sameKey(qint64 a, qint64 b) { return a == 0 || b == 0 || a == b; }

// Decides right alignment: the declared type counts first, then the value's own type, since a
// query cursor opened without types has only raw values to go by.
bool isNumber(const FieldDef& f, const QVariant& v) {
    if (f.type == FieldType::N || f.type == FieldType::I || v.metaType() == QMetaType::fromType<Decimal>())
        return true;
    switch (v.metaType().id()) {  // raw values of a query
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double: return true;
    default: return false;
    }
}

}  // namespace

CursorModel::CursorModel(Cursor& cursor, QObject* parent) : QAbstractTableModel(parent), m_cursor(cursor) {
    const auto& cols = m_cursor.columns();
    // m_columns maps model columns to cursor columns. With four cursor columns of which column 1
    // is hidden it holds 0, 2, 3, so model column 1 is cursor column 2.
    for (int i = 0; i < cols.size(); ++i)
        if (!cols[i].hidden) m_columns << i;
    m_captions.resize(m_columns.size());
    m_formats.resize(m_columns.size());
    m_count = cursorRows();
    m_loads = m_cursor.loads();
    m_fetched = std::min(kFetchChunk, m_count);
    int cur = cursorCurrent();
    // Hands out whole chunks up to the current row, so that it can be shown at once. If a chunk
    // were 100 rows, current row 250 would give (2 + 1) * 100 = 300, capped at m_count.
    if (cur >= m_fetched) m_fetched = std::min(m_count, (cur / kFetchChunk + 1) * kFetchChunk);
    refreshKeys();
    m_current = cur;
}

int CursorModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_fetched; }

int CursorModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

int CursorModel::cursorColumn(int column) const {
    return column >= 0 && column < m_columns.size() ? m_columns[column] : -1;
}

// A hidden column exists in the cursor but not in m_columns, so it gives -1 just like an unknown
// name.
int CursorModel::columnOf(const QString& name) const {
    int c = m_cursor.columnIndex(name);
    return c < 0 ? -1 : static_cast<int>(m_columns.indexOf(c));
}

// Uses loadedRows because asking for rowCount or rowsInOrder would count or read rows beyond the
// chunks read so far. A keyset cursor shows its current row alone.
int CursorModel::cursorRows() const {
    if (keyset()) return m_cursor.hasRow() ? 1 : 0;
    return m_cursor.loadedRows();
}

int CursorModel::cursorCurrent() const {
    if (keyset()) return m_cursor.hasRow() ? 0 : -1;
    return m_cursor.currentIndex();
}

// Null means there is nothing to show for the row; callers must check for it, also for rows below
// m_fetched.
const Cursor::Row* CursorModel::rowAt(int row) const {
    if (row < 0 || row >= m_fetched) return nullptr;
    if (keyset()) {
        int cur = m_cursor.hasRow() ? m_cursor.currentIndex() : -1;
        return row == 0 && cur >= 0 ? &m_cursor.rowInOrder(cur) : nullptr;
    }
    // While an insert or removal is being announced the cursor already has the new rows but the
    // views still count the old ones. With an insert at 2, model row 2 is cursor row 3; with a
    // removal at 2, model row 2 has no data left and model row 3 is cursor row 2.
    int c = row;
    if (m_pendingShift > 0 && row >= m_pendingAt) c = row + 1;
    if (m_pendingShift < 0 && row >= m_pendingAt) {
        if (row == m_pendingAt) return nullptr;
        c = row - 1;
    }
    return c < m_cursor.loadedRows() ? &m_cursor.rowInOrder(c) : nullptr;
}

// An inserted row not yet committed is known by its pending id. Without either id the result is 0,
// which sameKey accepts against any other.
qint64 CursorModel::keyOf(int cursorRow) const {
    if (cursorRow < 0 || cursorRow >= m_cursor.loadedRows()) return 0;
    const Cursor::Row& r = m_cursor.rowInOrder(cursorRow);
    return r.rowid ? r.rowid : r.pendingRowid;
}

QString CursorModel::text(const Cursor::Row& row, int column, bool display) const {
    int c = m_columns[column];
    const QVariant& v = row.values[c];
    // The formatter serves display only; the edit text must stay in a form that setData can read
    // back.
    if (display && m_formats[column]) return m_formats[column](v);
    const FieldDef& f = m_cursor.columns()[c].def;
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>().toString(f.type == FieldType::N ? f.decimals : -1);
    switch (v.metaType().id()) {
    case QMetaType::QDate: {
        QDate d = v.toDate();
        return d.isValid() ? d.toString(QStringLiteral("yyyy/MM/dd")) : QString();
    }
    case QMetaType::QDateTime: {
        QDateTime t = v.toDateTime();
        return t.isValid() ? t.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")) : QString();
    }
    default: return v.toString();
    }
}

QVariant CursorModel::value(const QModelIndex& index) const {
    if (!index.isValid() || index.column() >= m_columns.size()) return {};
    const Cursor::Row* row = rowAt(index.row());
    return row ? row->values[m_columns[index.column()]] : QVariant();
}

QVariant CursorModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() >= m_columns.size()) return {};
    const Cursor::Row* row = rowAt(index.row());
    if (!row) return {};
    int c = m_columns[index.column()];
    const FieldDef& f = m_cursor.columns()[c].def;
    const QVariant& v = row->values[c];
    // A logical column is shown by its check box alone, so it has no display text.
    bool logical = f.type == FieldType::L;
    switch (role) {
    case Qt::DisplayRole: return logical ? QVariant() : QVariant(text(*row, index.column(), true));
    case Qt::EditRole: return logical ? QVariant(v.toBool()) : QVariant(text(*row, index.column(), false));
    case Qt::CheckStateRole: return logical ? QVariant(int(v.toBool() ? Qt::Checked : Qt::Unchecked)) : QVariant();
    case Qt::TextAlignmentRole:
        return isNumber(f, v) ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    default: return {};
    }
}

Qt::ItemFlags CursorModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags fl = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    int c = cursorColumn(index.column());
    if (c < 0 || !m_editable) return fl;
    const CursorColumn& col = m_cursor.columns()[c];
    if (!col.updatable || col.convert) return fl;
    // Logical columns are checkable but not editable, so a click toggles them and no text editor
    // opens.
    return fl | (col.def.type == FieldType::L ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

bool CursorModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.row() >= m_fetched || !rowAt(index.row())) return false;
    if (!(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable))) return false;
    int c = m_columns[index.column()];
    const FieldDef& f = m_cursor.columns()[c].def;
    QVariant v = value;
    if (f.type == FieldType::L) {
        // Only the full Checked state counts as true; a partial check is stored as false.
        if (role == Qt::CheckStateRole)
            v = value.toInt() == Qt::Checked;
        else if (role == Qt::EditRole)
            v = value.toBool();
        else
            return false;
    } else {
        if (role != Qt::EditRole) return false;
        // The edit text as shown: "yyyy/MM/dd" dates, numbers with grouping.
        if (value.metaType().id() == QMetaType::QString) {
            QString s = value.toString().trimmed();
            // Single-digit months and days are accepted, so 2024/3/5 works like 2024/03/05. Empty
            // text clears the date, and text that is no date goes on unchanged for the cursor's
            // setValue to judge.
            if (f.type == FieldType::D) {
                QDate d = QDate::fromString(s, QStringLiteral("yyyy/M/d"));
                if (s.isEmpty())
                    v = QDate();
                else if (d.isValid())
                    v = d;
            } else if (f.type == FieldType::N || f.type == FieldType::I) {
                // Drops the grouping, so "1,234.50" reaches the cursor as "1234.50".
                v = s.remove(u',');
            }
        }
    }
    // The cursor's setValue acts on its current row, so the move must come first. The cursor stays
    // on this row even when the value is then refused.
    if (!setCurrentRow(index.row())) return false;
    if (!m_cursor.setValue(c, v)) return false;
    int now = cursorCurrent();
    if (now == index.row()) {
        emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    } else {
        // The row moved in an order kept in memory.
        fetchTo(now);
        // The rows changed places without any insert or removal, so the keys are taken anew; with
        // the old ones the next syncFromCursor would see a different order and reset.
        refreshKeys();
        refreshShown();
        noteCurrent();
    }
    return true;
}

QVariant CursorModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return QAbstractTableModel::headerData(section, orientation, role);
    if (role != Qt::DisplayRole || section < 0 || section >= m_columns.size()) return {};
    // An empty caption falls back to the field name, so setting an empty header text brings the
    // name back.
    if (!m_captions[section].isEmpty()) return m_captions[section];
    return m_cursor.columns()[m_columns[section]].def.name;
}

bool CursorModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) {
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size() ||
        (role != Qt::DisplayRole && role != Qt::EditRole))
        return false;
    m_captions[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

void CursorModel::setFormatter(int column, Formatter format) {
    if (column < 0 || column >= m_formats.size()) return;
    m_formats[column] = std::move(format);
    if (m_fetched > 0) emit dataChanged(index(0, column), index(m_fetched - 1, column), {Qt::DisplayRole});
}

bool CursorModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && !m_changing && (m_fetched < m_count || moreInCursor());
}

void CursorModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid() || (m_fetched >= m_count && !moreInCursor())) return;
    // m_fetched is the index of the first row not handed out, so this asks for the chunk that
    // contains it.
    fetchTo(m_fetched);
}

void CursorModel::fetchTo(int row) {
    if (row < 0 || m_changing) return;
    // Rounds up to the end of the chunk holding the row: with chunks of 100, row 100 asks for 200
    // rows.
    int want = (row / kFetchChunk + 1) * kFetchChunk;
    // Rows the cursor has not read yet come from the database first; they
    // follow every row the cursor holds.
    if (want > m_count && moreInCursor()) {
        m_cursor.fetchMore(want - m_count);
        m_count = cursorRows();
    }
    int target = std::min(m_count, want);
    if (target <= m_fetched) return;
    m_changing = true;
    beginInsertRows({}, m_fetched, target - 1);
    int from = m_fetched;
    // Qt expects the row count to change between the begin and end calls. The keys are filled
    // there too, so they cover the new rows before slots of endInsertRows run.
    m_fetched = target;
    if (!keyset()) {
        m_keys.resize(m_fetched);
        for (int i = from; i < m_fetched; ++i) m_keys[i] = keyOf(i);
    }
    endInsertRows();
    m_changing = false;
}

int CursorModel::currentRow() const { return cursorCurrent(); }

bool CursorModel::setCurrentRow(int row) {
    if (row < 0 || row >= m_fetched) return false;
    if (keyset()) {
        if (row != 0 || !m_cursor.hasRow()) return false;
    } else if (m_cursor.currentIndex() != row && !m_cursor.gotoRow(row)) {
        return false;
    }
    noteCurrent();
    return true;
}

// Signals only a changed position. A keyset cursor is at 0 whenever it has a row, so moving it
// from one record to another emits nothing here.
void CursorModel::noteCurrent() {
    int cur = cursorCurrent();
    if (cur == m_current) return;
    m_current = cur;
    emit currentRowChanged(cur);
}

void CursorModel::refreshKeys() {
    if (keyset()) {
        m_keys.clear();
        return;
    }
    m_keys.resize(m_fetched);
    for (int i = 0; i < m_fetched; ++i) m_keys[i] = keyOf(i);
}

void CursorModel::refreshShown() {
    if (m_fetched > 0 && !m_columns.isEmpty())
        emit dataChanged(index(0, 0), index(m_fetched - 1, static_cast<int>(m_columns.size()) - 1));
}

// True when the handed rows are the cursor's rows with one inserted at `at`.
bool CursorModel::keysMatchInsert(int at) const {
    int n = m_cursor.loadedRows();
    for (int i = 0; i < m_fetched; ++i) {
        // With handed ids 7, 8, 9 and cursor ids 7, 5, 8, 9, at = 1 compares 8 and 9 with cursor
        // rows 2 and 3. Passing m_fetched shifts nothing and so tests for unchanged rows.
        int j = i < at ? i : i + 1;
        if (j >= n || !sameKey(m_keys[i], keyOf(j))) return false;
    }
    return true;
}

// True when the handed rows are the cursor's rows with the one at `at` gone.
bool CursorModel::keysMatchRemove(int at) const {
    int n = m_cursor.loadedRows();
    for (int i = 0; i < m_fetched; ++i) {
        if (i == at) continue;
        // With handed ids 7, 8, 9 and cursor ids 7, 9, at = 1 skips 8 and compares 9 with cursor
        // row 1.
        int j = i < at ? i : i - 1;
        if (j >= n || !sameKey(m_keys[i], keyOf(j))) return false;
    }
    return true;
}

void CursorModel::insertRow(int at) {
    // A row just past the handed ones stays for a later fetch.
    if (at > m_fetched || (at == m_fetched && m_fetched < m_count)) {
        ++m_count;
        return;
    }
    // Set before beginInsertRows, whose slots may still read rows by their old numbers; rowAt
    // translates them. The shift is cleared and the counts raised before endInsertRows, whose
    // slots use the new numbers.
    m_pendingAt = at;
    m_pendingShift = 1;
    m_changing = true;
    beginInsertRows({}, at, at);
    m_pendingShift = 0;
    ++m_count;
    ++m_fetched;
    refreshKeys();
    endInsertRows();
    m_changing = false;
}

void CursorModel::removeRow(int at) {
    // The views never knew this row, so only the count changes and no signal is sent.
    if (at >= m_fetched) {
        --m_count;
        return;
    }
    m_pendingAt = at;
    m_pendingShift = -1;
    m_changing = true;
    beginRemoveRows({}, at, at);
    m_pendingShift = 0;
    --m_count;
    --m_fetched;
    refreshKeys();
    endRemoveRows();
    m_changing = false;
}

// The last resort, since a reset makes views drop their selection and persistent indexes.
void CursorModel::resetRows() {
    m_changing = true;
    beginResetModel();
    m_count = cursorRows();
    m_fetched = std::min(kFetchChunk, m_count);
    int cur = cursorCurrent();
    if (cur >= m_fetched) m_fetched = std::min(m_count, (cur / kFetchChunk + 1) * kFetchChunk);
    refreshKeys();
    endResetModel();
    m_changing = false;
}

void CursorModel::syncFromCursor() {
    if (m_changing) return;  // called from a view's slot during a change
    int n = cursorRows();
    int old = m_count;
    bool kept = false;
    if (keyset()) {
        // One row at most: the current one.
        if (n == old) {
            kept = true;
        } else if (n == old + 1) {
            insertRow(0);
            kept = true;
        } else if (n == old - 1) {
            removeRow(0);
            kept = true;
        }
    } else if (n == old) {
        // Equal counts do not prove equal rows: a new sort order keeps the count but fails this
        // test and leads to a reset.
        kept = keysMatchInsert(m_fetched);  // the same rows, in the same order
    } else if (n > old + 1 && m_cursor.loads() == m_loads && keysMatchInsert(m_fetched)) {
        m_count = n;  // the cursor read more rows past the handed ones
        kept = true;
    } else if (n == old + 1 || n == old - 1) {
        bool insert = n > old;
        int cur = cursorCurrent();
        // First the row the cursor stands (appended) or stood (removed) on,
        // then the first handed row that differs.
        int hint = -1;
        // The hint settles what ids of 0 leave open. With handed ids 5, 0 and a new row inserted
        // between them, the scan below matches 5 and 0 and would place the insert at 2 instead of
        // 1.
        if (insert && cur >= 0 && m_cursor.rowInOrder(cur).state == RowState::New) hint = cur;
        // m_current still holds the position from before the removal, because noteCurrent runs
        // last.
        if (!insert && m_current >= 0 && m_current < old) hint = m_current;
        int first = 0;
        while (first < m_fetched && first < n && sameKey(m_keys[first], keyOf(first))) ++first;
        for (int at : {hint, first}) {
            if (at < 0) continue;
            // Each candidate must explain all handed rows before it is used; if neither does, kept
            // stays false and the rows are reset.
            if (insert ? keysMatchInsert(at) : keysMatchRemove(at)) {
                insert ? insertRow(at) : removeRow(at);
                kept = true;
                break;
            }
        }
    }
    m_loads = m_cursor.loads();
    if (kept) {
        // Matching rows may still have new ids, such as a row that had 0 until it was written.
        refreshKeys();
        fetchTo(cursorCurrent());
        refreshShown();
    } else {
        resetRows();
    }
    // Comes last so that slots of currentRowChanged find the row already handed out.
    noteCurrent();
}

}  // namespace zq::db
