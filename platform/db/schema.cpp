/*
 * Turns short text declarations of tables, index tags and views into checked definitions, and
 * converts values to the form a field stores. A table is built apart: its fields are parsed first,
 * its tags are resolved against them, and then it enters the registry. A view enters the registry
 * empty and is filled by chained builder calls, which look its tables up there, so tables are
 * declared before the views that use them and join() comes before joined(). Names are stored in
 * lower case, and a name that cannot be resolved ends in a SchemaError.
 */
#include "platform/db/schema.h"

#include <QDate>
#include <QRegularExpression>
#include <limits>

#include "platform/codepage/codepage.h"
#include "platform/text/text.h"

namespace zq::db {

namespace {

[[noreturn]] void fail(const QString& what) { throw SchemaError(what.toStdString()); }

// Stored names have this form, so a lookup that applies it too finds them whatever case or outer
// blanks the caller used.
QString lower(const QString& s) { return s.trimmed().toLower(); }

}  // namespace

// One pattern takes the clause apart into name, type letter and optional width and decimals:
// "amount N(14,4)" gives amount, N, 14 and 4. A number left out is captured as an empty text,
// which toInt() turns into 0, so the width checks below also catch a missing width.
FieldDef FieldDef::parse(const QString& clause) {
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*([A-Za-z_][A-Za-z0-9_]*)\s+([CNDLIMTcndlimt])\s*(?:\(\s*(\d+)\s*(?:,\s*(\d+)\s*)?\))?\s*(?:NULL)?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    auto m = re.match(clause);
    if (!m.hasMatch()) fail(QStringLiteral("bad field clause: ") + clause);
    FieldDef f;
    f.name = m.captured(1).toLower();
    // The enumerators have their letters as values, so the upper-cased letter converts directly;
    // the pattern lets through no letter without an enumerator.
    f.type = static_cast<FieldType>(m.captured(2).toUpper().at(0).toLatin1());
    f.width = m.captured(3).toInt();
    f.decimals = m.captured(4).toInt();
    switch (f.type) {
    case FieldType::C:
        if (f.width <= 0) fail(QStringLiteral("text field without width: ") + clause);
        break;
    case FieldType::N:
        // The point and at least one integer digit must fit beside the decimals: N(5,3) passes
        // because 3 is below 4, while N(5,4) is refused.
        if (f.width <= 0 || f.decimals < 0 || (f.decimals > 0 && f.decimals >= f.width - 1))
            fail(QStringLiteral("bad number field: ") + clause);
        break;
    // From here on the width is fixed by the type and replaces a number given in the clause, so
    // D(20) still gets 8.
    case FieldType::D: f.width = 8; break;
    case FieldType::L: f.width = 1; break;
    case FieldType::I: f.width = 4; break;
    case FieldType::M: f.width = 0; break;
    case FieldType::T: f.width = 8; break;
    }
    return f;
}

QString FieldDef::rangeMessage() const { return txt(u"欄位 %1 的數值超出欄寬 %2").arg(name, typeText()); }

QString FieldDef::typeText() const {
    switch (type) {
    case FieldType::C: return QStringLiteral("C(%1)").arg(width);
    case FieldType::N:
        // Decimals are written only when there are some, so parse() can read the text back to the
        // same type and width.
        return decimals ? QStringLiteral("N(%1,%2)").arg(width).arg(decimals)
                        : QStringLiteral("N(%1)").arg(width);
    default: return QString(QChar(static_cast<char>(type)));
    }
}

// The result keeps the field's own value type instead of being a bare invalid variant, so code
// that tests the type still sees a text, a date or a Decimal.
QVariant FieldDef::emptyValue() const {
    switch (type) {
    case FieldType::C:
    case FieldType::M: return QString();
    case FieldType::N: return QVariant::fromValue(Decimal());
    case FieldType::D: return QDate();
    case FieldType::T: return QDateTime();
    case FieldType::L: return false;
    case FieldType::I: return qint64(0);
    }
    return {};
}

// Works by the field's type, not the value's, and returns a result even when the value does not
// fit. A caller that must not store such a value has to pass ok and look at it.
QVariant FieldDef::normalize(const QVariant& v, bool* ok) const {
    bool good = true;
    QVariant out;
    // A text already in its stored form is kept as it is, without a copy.
    if ((type == FieldType::C || type == FieldType::M) && v.metaType() == QMetaType::fromType<QString>() &&
        !v.isNull()) {
        const QString& s = *static_cast<const QString*>(v.constData());
        // A Big5 character takes at most two bytes, so twice the length is an upper bound: five
        // characters of any kind fit C(10) without being measured. A text that ends in a blank
        // goes on to be trimmed.
        if ((type == FieldType::M || s.size() * 2 <= width) && !s.endsWith(u' ')) {
            if (ok) *ok = true;
            return v;
        }
    }
    switch (type) {
    case FieldType::C: {
        QString s = v.isNull() ? QString() : v.toString();
        // The cut comes before the trim because it can itself leave a blank at the end.
        if (s.size() * 2 > width) s = codepage::big5Left(s, width);  // may be too wide
        while (s.endsWith(u' ')) s.chop(1);
        out = s;
        break;
    }
    case FieldType::M: {
        QString s = v.isNull() ? QString() : v.toString();
        while (s.endsWith(u' ')) s.chop(1);
        out = s;
        break;
    }
    case FieldType::N: {
        Decimal d;
        if (v.metaType() == QMetaType::fromType<Decimal>()) {
            d = v.value<Decimal>();
        } else if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float) {
            // An infinity, NaN or a double beyond any column is refused, never taken as 0.
            auto p = Decimal::fromDoubleChecked(v.toDouble(), decimals);
            good = p.has_value();
            d = p.value_or(Decimal());
        } else if (v.metaType().id() == QMetaType::ULongLong) {
            const qulonglong n = v.toULongLong();
            // Above the signed 64-bit maximum the cast below would turn the number negative, so it
            // is refused first.
            good = n <= qulonglong(std::numeric_limits<qlonglong>::max());
            d = good ? Decimal(static_cast<long long>(n)) : Decimal();
        } else if (v.metaType().id() == QMetaType::QString) {
            auto p = Decimal::parse(v.toString());
            good = p.has_value();
            d = p.value_or(Decimal());
        } else if (!v.isNull()) {
            d = Decimal(v.toLongLong());
        }
        // Rounding comes before the range check because it can add a digit: in N(4,1) the value
        // 99.96 becomes 100.0, which needs three integer digits where there is room for two.
        d = d.rounded(decimals);
        // The decimal point and a minus sign use up places of the width: N(8,2) leaves five
        // integer digits, or four for a negative number.
        int intRoom = width - (decimals > 0 ? decimals + 1 : 0) - (d.isNegative() ? 1 : 0);
        if (d.integerDigits() > intRoom) good = false;
        out = QVariant::fromValue(d);
        break;
    }
    case FieldType::D: {
        QDate d;
        if (v.metaType().id() == QMetaType::QDate) {
            d = v.toDate();
        } else if (v.metaType().id() == QMetaType::QDateTime) {
            d = v.toDateTime().date();
        } else {
            // An empty text means the empty date and is accepted. Other texts are tried as
            // 2024-03-05 first and as 20240305 second.
            QString s = v.toString().trimmed();
            if (!s.isEmpty()) {
                d = QDate::fromString(s, Qt::ISODate);
                if (!d.isValid()) d = QDate::fromString(s, QStringLiteral("yyyyMMdd"));
                if (!d.isValid()) good = false;
            }
        }
        out = d;
        break;
    }
    case FieldType::T: {
        QDateTime t = v.metaType().id() == QMetaType::QDateTime
                          ? v.toDateTime()
                          : QDateTime::fromString(v.toString().trimmed(), Qt::ISODate);
        out = t;
        break;
    }
    case FieldType::L: out = v.toBool(); break;
    case FieldType::I: {
        // The conversion reports failure for an empty variant too, so the next line sets good
        // again and a null counts as 0.
        qint64 n = v.toLongLong(&good);
        if (v.isNull()) good = true;
        // The variant carries 64 bits but the field has the range of a signed 32-bit number:
        // 2147483648 is still returned, with good set to false.
        if (n > 2147483647LL || n < -2147483648LL) good = false;
        out = n;
        break;
    }
    }
    if (ok) *ok = good;
    return out;
}

int TableDef::fieldIndex(const QString& name) const {
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

const FieldDef* TableDef::field(const QString& name) const {
    int i = fieldIndex(name);
    // The pointer leads into the fields vector, so it may dangle once another field is added to
    // the table.
    return i < 0 ? nullptr : &fields[i];
}

const TagDef* TableDef::tag(const QString& name) const {
    for (const auto& t : tags)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

// Splits the expression at the plus signs and resolves each part to a field of t, which must have
// its fields by now. With ctmno C(10), "ctmno+DTOS(tradedate)+STR(pkno,6)" gives a plain part of
// width 10, a date part of 8 and a number part of 6.
TagDef parseTag(const TableDef& t, const QString& name, const QString& expression, bool unique) {
    // A third argument is accepted only as 0, so a key part has no decimals. STR(qty,5,2) matches
    // neither pattern and ends below as an unknown field.
    static const QRegularExpression strRe(
        QStringLiteral(R"(^STR\s*\(\s*([A-Za-z_][A-Za-z0-9_]*)\s*,\s*(\d+)\s*(?:,\s*0\s*)?\)$)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression dtosRe(QStringLiteral(R"(^DTOS\s*\(\s*([A-Za-z_][A-Za-z0-9_]*)\s*\)$)"),
                                           QRegularExpression::CaseInsensitiveOption);
    TagDef tag;
    tag.name = lower(name);
    tag.expression = expression.trimmed();
    tag.unique = unique;
    for (const QString& raw : expression.split(u'+')) {
        QString p = raw.trimmed();
        TagPart part;
        if (auto m = strRe.match(p); m.hasMatch()) {
            part.kind = TagPart::Str;
            part.field = m.captured(1).toLower();
            part.width = m.captured(2).toInt();
        } else if (auto m = dtosRe.match(p); m.hasMatch()) {
            part.kind = TagPart::Dtos;
            part.field = m.captured(1).toLower();
            part.width = 8;
        } else {
            // Whatever is neither function is looked up whole as a field name, so a misspelt
            // function ends in the "no field" error.
            part.field = p.toLower();
        }
        const FieldDef* f = t.field(part.field);
        if (!f) fail(QStringLiteral("tag %1 of %2: no field %3").arg(name, t.name, part.field));
        if (part.kind == TagPart::Field) {
            part.width = f->type == FieldType::D ? 8 : f->width;
        } else if (part.kind == TagPart::Str && f->type != FieldType::N && f->type != FieldType::I) {
            fail(QStringLiteral("tag %1: STR of a non-number").arg(name));
        } else if (part.kind == TagPart::Dtos && f->type != FieldType::D) {
            fail(QStringLiteral("tag %1: DTOS of a non-date").arg(name));
        }
        tag.parts.push_back(part);
    }
    return tag;
}

int ViewDef::columnIndex(const QString& n) const {
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(n, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

const ViewColumn* ViewDef::column(const QString& n) const {
    int i = columnIndex(n);
    // The pointer may dangle after the next column is added, so builder code should not keep it
    // across such a call.
    return i < 0 ? nullptr : &columns[i];
}

// Gives the names used in the view, so a renamed key appears under its new name;
// Registry::keyFields() gives source field names instead.
QStringList ViewDef::keyColumns() const {
    QStringList k;
    for (const auto& c : columns)
        if (c.key) k << c.name;
    return k;
}

namespace {

// "field", "field TYPE", "field AS name" -> column.
ViewColumn makeColumn(const TableDef& t, const QString& spec, bool updatable) {
    // Three words with AS in the middle are a rename. Two or more words otherwise form a type
    // clause, so "amount N(14, 4)" is read as a type although its blank makes it three words.
    QStringList w = spec.simplified().split(u' ');
    QString field = w.value(0).toLower();
    const FieldDef* f = t.field(field);
    if (!f) fail(QStringLiteral("view column: table %1 has no field %2").arg(t.name, field));
    ViewColumn c;
    c.name = field;
    // The plain table name marks a column of the main table. joined() replaces it with "db.table",
    // which keeps joined columns out of the comparisons in carryRest() and Registry::keyFields().
    c.table = t.name;
    c.field = field;
    c.declared = *f;
    c.updatable = updatable;
    if (w.size() == 3 && w[1].compare(u"AS", Qt::CaseInsensitive) == 0) {
        c.name = w[2].toLower();
        c.declared.name = c.name;
    } else if (w.size() >= 2) {
        // A column declared apart from its field is converted at fetch and
        // never written back.
        c.declared = FieldDef::parse(field + u' ' + w.mid(1).join(u' '));
        // Repeating the field's own type keeps the column writable; a different type, width or
        // number of decimals makes it read-only.
        if (c.declared.type != f->type || c.declared.width != f->width || c.declared.decimals != f->decimals)
            c.updatable = false;
    }
    return c;
}

}  // namespace

ViewBuilder& ViewBuilder::all() {
    const TableDef& t = m_reg->tableDef(m_def->db, m_def->table);
    for (const auto& f : t.fields) m_def->columns.push_back(makeColumn(t, f.name, m_def->sendsUpdates));
    return *this;
}

ViewBuilder& ViewBuilder::columns(const QStringList& fields) {
    const TableDef& t = m_reg->tableDef(m_def->db, m_def->table);
    for (const auto& f : fields) m_def->columns.push_back(makeColumn(t, f, m_def->sendsUpdates));
    return *this;
}

ViewBuilder& ViewBuilder::join(const QString& table, const QString& field, const QString& tableField,
                               bool left) {
    // A table name without a dot is looked up in the view's own database, and an empty tableField
    // means that both sides use the same field name. The fields are checked before the view is
    // changed.
    QString tname = lower(table), db = m_def->db;
    if (tname.contains(u'.')) {
        db = tname.section(u'.', 0, 0);
        tname = tname.section(u'.', 1);
    }
    const TableDef& joined = m_reg->tableDef(db, tname);
    const QString tf = tableField.isEmpty() ? lower(field) : lower(tableField);
    if (!m_reg->tableDef(m_def->db, m_def->table).field(field) || !joined.field(tf))
        fail(QStringLiteral("view %1: bad join %2 = %3.%4").arg(m_def->name, field, tname, tf));
    // Stored with its database even when the caller left that out, because joined() splits the
    // text at the dot again.
    m_def->joinTable = db + u'.' + tname;
    m_def->joinField = lower(field);
    m_def->joinTableField = tableField.isEmpty() ? lower(field) : lower(tableField);
    m_def->leftJoin = left;
    return *this;
}

ViewBuilder& ViewBuilder::joined(const QStringList& fields) {
    if (m_def->joinTable.isEmpty()) fail(QStringLiteral("joined() before join() in ") + m_def->name);
    const TableDef& t = m_reg->tableDef(m_def->joinTable.section(u'.', 0, 0), m_def->joinTable.section(u'.', 1));
    for (const auto& f : fields) {
        // Passing false makes joined columns read-only even in a view that sends updates.
        ViewColumn c = makeColumn(t, f, false);
        c.table = m_def->joinTable;
        // Same name in both tables: the first becomes name_a, the joined name_b.
        int clash = m_def->columnIndex(c.name);
        if (clash >= 0 && !f.contains(QStringLiteral(" AS "), Qt::CaseInsensitive)) {
            // With rem in both tables the earlier column becomes rem_a and the new one rem_b. Its
            // declared name changes along with it, as the two must agree. A later keys() call has
            // to ask for the new name.
            auto& first = m_def->columns[clash];
            first.name += QStringLiteral("_a");
            first.declared.name = first.name;
            c.name += QStringLiteral("_b");
            c.declared.name = c.name;
        }
        m_def->columns.push_back(c);
    }
    return *this;
}

ViewBuilder& ViewBuilder::keys(const QStringList& cols) {
    for (const auto& k : cols) {
        // Finds only columns that have been added already, so keys() follows the calls that add
        // them.
        int i = m_def->columnIndex(k);
        if (i < 0) fail(QStringLiteral("view %1: no key column %2").arg(m_def->name, k));
        m_def->columns[i].key = true;
    }
    return *this;
}

ViewBuilder& ViewBuilder::filterEquals(const QString& field, const QString& headerColumn) {
    m_reg->tableDef(m_def->db, m_def->table);
    if (!m_reg->tableDef(m_def->db, m_def->table).field(field))
        fail(QStringLiteral("view %1: no filter field %2").arg(m_def->name, field));
    m_def->filterField = lower(field);
    m_def->filterOp = QStringLiteral("=");
    // Stored without a lookup, so the header view may be declared after this one.
    m_def->parameter = lower(headerColumn);
    return *this;
}

// Sets the same three members as filterEquals(), so the later of the two calls wins.
ViewBuilder& ViewBuilder::filterFrom(const QString& field) {
    if (!m_reg->tableDef(m_def->db, m_def->table).field(field))
        fail(QStringLiteral("view %1: no filter field %2").arg(m_def->name, field));
    m_def->filterField = lower(field);
    m_def->filterOp = QStringLiteral(">=");
    m_def->parameter = QStringLiteral("pkeyvalue");
    return *this;
}

ViewBuilder& ViewBuilder::where(const QString& sql) {
    // Replaces an earlier condition, whereas orderBy() adds to what is there.
    m_def->extraWhere = sql;
    return *this;
}

ViewBuilder& ViewBuilder::orderBy(const QStringList& fields) {
    const TableDef& t = m_reg->tableDef(m_def->db, m_def->table);
    for (const auto& f : fields) {
        if (!t.field(f)) fail(QStringLiteral("view %1: no order field %2").arg(m_def->name, f));
        m_def->order << lower(f);
    }
    return *this;
}

ViewBuilder& ViewBuilder::fetchSize(int rows) {
    m_def->fetchSize = rows;
    return *this;
}

// Looks at the columns present now, so it belongs after the calls that add the visible and the
// joined ones.
ViewBuilder& ViewBuilder::carryRest() {
    const TableDef& t = m_reg->tableDef(m_def->db, m_def->table);
    for (const auto& f : t.fields) {
        bool carried = false;
        // Compared by source field and not by column name, so a field shown under another name
        // counts as carried.
        for (const auto& c : m_def->columns)
            if (c.table == t.name && c.field == f.name) carried = true;
        if (carried) continue;
        ViewColumn c = makeColumn(t, f.name, m_def->sendsUpdates);
        // Columns are found by name and the first match wins, so a field whose name is already
        // taken, for instance by a joined column, is left out.
        if (m_def->columnIndex(c.name) >= 0) continue;
        c.hidden = true;
        m_def->columns.push_back(c);
    }
    return *this;
}

TableDef& Registry::table(const QString& db, const QString& name, const QStringList& fields,
                          const QStringList& tags) {
    // Built outside the registry until each field and tag has passed, so a declaration that fails
    // leaves nothing behind.
    auto t = std::make_unique<TableDef>();
    t->db = lower(db);
    t->name = lower(name);
    QString id = t->qualified();
    if (m_tableIndex.count(id)) fail(QStringLiteral("table declared twice: ") + id);
    for (const auto& f : fields) {
        FieldDef fd = FieldDef::parse(f);
        if (t->field(fd.name)) fail(QStringLiteral("field declared twice: %1.%2").arg(id, fd.name));
        t->fields.push_back(fd);
    }
    for (const auto& spec : tags) {
        QStringList w = spec.simplified().split(u' ');
        // More than two words are required, so that "pk unique" still means a tag pk over a field
        // called unique.
        bool unique = w.size() > 2 && w.last().compare(u"unique", Qt::CaseInsensitive) == 0;
        if (unique) w.removeLast();
        if (w.size() < 2) fail(QStringLiteral("bad tag: ") + spec);
        // Joining without blanks turns "k1 a + b" into the expression a+b.
        TagDef tag = parseTag(*t, w[0], w.mid(1).join(QString()), unique);
        if (t->tag(tag.name)) fail(QStringLiteral("tag declared twice: %1 %2").arg(id, tag.name));
        t->tags.push_back(tag);
    }
    // The table lives on the heap, so this pointer and the returned reference stay good when
    // m_tables grows.
    TableDef* raw = t.get();
    m_tables.push_back(std::move(t));
    m_tableIndex[id] = raw;
    return *raw;
}

ViewBuilder Registry::view(const QString& db, const QString& name, ViewRole role, const QString& table) {
    auto v = std::make_unique<ViewDef>();
    v->db = lower(db);
    v->name = lower(name);
    v->role = role;
    v->table = lower(table);
    // Must be set before the builder runs, because the builder passes it on to the main table's
    // columns as their updatable flag.
    v->sendsUpdates = role != ViewRole::PickList;
    // View names are unique across the databases, while tables are indexed as "db.name".
    if (m_viewIndex.count(v->name)) fail(QStringLiteral("view declared twice: ") + v->name);
    // Called for its exception: a view over an unknown table is refused before it is stored.
    tableDef(v->db, v->table);
    ViewDef* raw = v.get();
    m_views.push_back(std::move(v));
    m_viewIndex[raw->name] = raw;
    return ViewBuilder(raw, this);
}

const TableDef* Registry::findTable(const QString& db, const QString& name) const {
    auto it = m_tableIndex.find(lower(db) + u'.' + lower(name));
    return it == m_tableIndex.end() ? nullptr : it->second;
}

const TableDef& Registry::tableDef(const QString& db, const QString& name) const {
    const TableDef* t = findTable(db, name);
    if (!t) fail(QStringLiteral("no table %1.%2").arg(db, name));
    return *t;
}

const ViewDef* Registry::findView(const QString& name) const {
    auto it = m_viewIndex.find(lower(name));
    return it == m_viewIndex.end() ? nullptr : it->second;
}

const ViewDef& Registry::viewDef(const QString& name) const {
    const ViewDef* v = findView(name);
    if (!v) fail(QStringLiteral("no view ") + name);
    return *v;
}

QVector<const TableDef*> Registry::tables(const QString& db) const {
    QVector<const TableDef*> out;
    for (const auto& t : m_tables)
        if (t->db == db) out << t.get();
    return out;
}

QVector<const ViewDef*> Registry::views(const QString& db) const {
    QVector<const ViewDef*> out;
    for (const auto& v : m_views)
        if (v->db == db) out << v.get();
    return out;
}

// Goes through the views in declaration order and takes the first one that writes this table and
// has key columns from it. Source field names are returned, even where the view renames the
// column.
QStringList Registry::keyFields(const QString& db, const QString& table) const {
    const QString d = lower(db), t = lower(table);
    for (const auto& v : m_views) {
        if (v->db != d || v->table != t || !v->sendsUpdates) continue;
        QStringList fields;
        for (const ViewColumn& c : v->columns)
            if (c.key && c.table == t) fields << c.field;
        if (!fields.isEmpty()) return fields;
    }
    return {};
}

void Registry::checkField(const QString& db, const QString& table, const QString& field) const {
    const TableDef& t = tableDef(db, table);
    if (!t.field(field)) fail(QStringLiteral("no field %1 in %2.%3").arg(field, db, table));
}

}  // namespace zq::db
