/*
 * Searches a table that the session already has open for the first row matching one to three key
 * values, and returns a column or a computed number from it. The thin public functions pass
 * through lookup, which builds a ResultExpr, lets find position the cursor, and then evaluates the
 * expression on that row. find brings the keys into column form with keyValue and compares rows
 * with equalsKey. The cursor is shared with the caller, so a search moves it for both. getname2
 * goes its own way through an index tag, and the text and check-digit helpers stand apart.
 */
#include "runtime/lookup.h"

#include <QDate>
#include <QRegularExpression>

#include <vector>

#include "platform/codepage/codepage.h"

namespace zq::rt {

namespace {

using db::Cursor;
using db::FieldDef;
using db::FieldType;
using db::SchemaError;

[[noreturn]] void fail(const QString& what) { throw SchemaError(what.toStdString()); }


// The empty result of a lookup by the result's type.
QVariant emptyOf(const FieldDef& f) {
    switch (f.type) {
    case FieldType::N: return QVariant::fromValue(Decimal());
    case FieldType::I: return qint64(0);
    case FieldType::D: return QDate();
    case FieldType::L: return false;
    default: return QString();
    }
}

// Reduces a key or a cell to a Decimal by its metatype. What is neither a number nor a bool goes
// through its text, so "12" and 12 give the same number; no value means it cannot be read as one.
std::optional<Decimal> toDecimal(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<Decimal>()) return v.value<Decimal>();
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return Decimal(static_cast<long long>(v.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float: return Decimal::fromDouble(v.toDouble(), Decimal::kScale);
    case QMetaType::Bool: return std::nullopt;
    default: return Decimal::parse(v.toString().trimmed());
    }
}

}  // namespace

std::optional<QVariant> keyValue(const FieldDef& f, const QVariant& key) {
    switch (f.type) {
    case FieldType::C:
    case FieldType::M: {
        QString s = codepage::rtrim(key.metaType() == QMetaType::fromType<Decimal>() ? key.value<Decimal>().toString()
                                                                           : key.toString());
        if (f.type == FieldType::C && codepage::big5Width(s) > f.width) return std::nullopt;
        return s;
    }
    case FieldType::N:
    case FieldType::I: {
        auto d = toDecimal(key);
        // Rounding must leave the number unchanged. With 2 decimals 1.25 passes, while 1.255
        // rounds to another value and yields nothing; an integer column takes 3 but not 3.5.
        if (!d || d->rounded(f.type == FieldType::I ? 0 : f.decimals) != *d) return std::nullopt;
        if (f.type == FieldType::I) return qint64(d->toLongLong());
        return QVariant::fromValue(*d);
    }
    default: {
        bool ok = true;
        QVariant v = f.normalize(key, &ok);
        if (!ok) return std::nullopt;
        return v;
    }
    }
}

// A bare name is tried in temp first, so a work table hides a database table of the same name;
// after that the order of databaseNames decides. Case and outer blanks do not matter.
const db::TableDef* registeredTable(const db::Database& db, const QString& name) {
    const QString n = name.trimmed().toLower();
    if (n.contains(u'.')) return db.findTable(n.section(u'.', 0, 0), n.section(u'.', 1));
    if (const db::TableDef* t = db.findTable(QStringLiteral("temp"), n)) return t;
    for (const QString& d : db::databaseNames())
        if (const db::TableDef* t = db.findTable(d, n)) return t;
    return nullptr;
}

namespace {

// `want` must already have passed keyValue for this column, which is why only `have` is trimmed. A
// `have` without a value converts to its type's default, so it equals empty text or 0.
bool equalsKey(const QVariant& have, const QVariant& want, const FieldDef& f) {
    switch (f.type) {
    case FieldType::C:
    case FieldType::M: return codepage::rtrim(have.toString()) == want.toString();
    case FieldType::N: return have.value<Decimal>() == want.value<Decimal>();
    case FieldType::I: return have.toLongLong() == want.toLongLong();
    case FieldType::D: return have.toDate() == want.toDate();
    case FieldType::L: return have.toBool() == want.toBool();
    default: return have == want;
    }
}

// A result: one column of any type, or arithmetic over number columns.
class ResultExpr {
public:
    // A bare column name sets m_column and keeps that column's type; other text is parsed once
    // into m_ops, in postfix order. Column indexes are stored, so value() needs a cursor with the
    // same columns.
    ResultExpr(const Cursor& c, const QString& text) {
        static const QRegularExpression name(QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_]*)\\s*$"));
        if (auto m = name.match(text); m.hasMatch()) {
            m_column = column(c, m.captured(1));
            m_type = c.columns()[m_column].def;
            return;
        }
        m_text = text;
        m_type = FieldDef{QStringLiteral("expr"), FieldType::N, 20, Decimal::kScale};
        parseSum(c);
        skipBlanks();
        if (m_at < m_text.size()) fail(QStringLiteral("bad expression: ") + text);
    }

    const FieldDef& type() const { return m_type; }

    // Runs m_ops on a stack; the cursor must stand on a row. For "a-b-c" the steps are push a,
    // push b, Sub, push c, Sub. With 100, 30 and 5 the top goes 100, 30, 70, 5, 65.
    QVariant value(const Cursor& c) const {
        if (m_column >= 0) return c.value(m_column);
        std::vector<Decimal> stack;
        for (const Op& op : m_ops) {
            if (op.kind == Op::Push) {
                stack.push_back(op.column >= 0 ? toDecimal(c.value(op.column)).value_or(Decimal()) : op.constant);
                continue;
            }
            if (op.kind == Op::Neg) {
                stack.back() = -stack.back();
                continue;
            }
            Decimal b = stack.back();
            stack.pop_back();
            Decimal& a = stack.back();
            switch (op.kind) {
            case Op::Add: a += b; break;
            case Op::Sub: a -= b; break;
            case Op::Mul: a *= b; break;
            case Op::Div: a /= b; break;
            default: break;
            }
        }
        return QVariant::fromValue(stack.empty() ? Decimal() : stack.back());
    }

private:
    struct Op {
        enum Kind { Push, Add, Sub, Mul, Div, Neg } kind;
        int column = -1;
        Decimal constant;
    };

    static int column(const Cursor& c, const QString& name) {
        int i = c.columnIndex(name);
        if (i < 0) fail(QStringLiteral("no column %1 in %2").arg(name, c.alias()));
        return i;
    }
    void addOp(Op::Kind kind, int column = -1, Decimal constant = {}) { m_ops.push_back(Op{kind, column, constant}); }
    void skipBlanks() {
        while (m_at < m_text.size() && m_text[m_at].isSpace()) ++m_at;
    }
    // At the end of the text this gives a null QChar, which matches no operator, digit or letter,
    // so the loops stop and parseFactor fails.
    QChar peek() {
        skipBlanks();
        return m_at < m_text.size() ? m_text[m_at] : QChar();
    }
    // Each operator is emitted after its right operand and before the next one is read, which
    // groups from the left: 10-3-2 is 5, not 9.
    void parseSum(const Cursor& c) {
        parseProduct(c);
        for (QChar ch = peek(); ch == u'+' || ch == u'-'; ch = peek()) {
            ++m_at;
            parseProduct(c);
            addOp(ch == u'+' ? Op::Add : Op::Sub);
        }
    }
    // Supplies the operands of parseSum, so * and / bind tighter: 2+3*4 emits 2, 3, 4, Mul, Add
    // and gives 14.
    void parseProduct(const Cursor& c) {
        parseFactor(c);
        for (QChar ch = peek(); ch == u'*' || ch == u'/'; ch = peek()) {
            ++m_at;
            parseFactor(c);
            addOp(ch == u'*' ? Op::Mul : Op::Div);
        }
    }
    void parseFactor(const Cursor& c) {
        QChar ch = peek();
        if (ch == u'-' || ch == u'+') {
            ++m_at;
            parseFactor(c);
            if (ch == u'-') addOp(Op::Neg);
            return;
        }
        if (ch == u'(') {
            ++m_at;
            parseSum(c);
            if (peek() != u')') fail(QStringLiteral("bad expression: ") + m_text);
            ++m_at;
            return;
        }
        int start = m_at;
        if (ch.isDigit() || ch == u'.') {
            while (m_at < m_text.size() && (m_text[m_at].isDigit() || m_text[m_at] == u'.')) ++m_at;
            auto d = Decimal::parse(QStringView(m_text).mid(start, m_at - start));
            if (!d) fail(QStringLiteral("bad expression: ") + m_text);
            addOp(Op::Push, -1, *d);
            return;
        }
        if (ch.isLetter() || ch == u'_') {
            while (m_at < m_text.size() && (m_text[m_at].isLetterOrNumber() || m_text[m_at] == u'_')) ++m_at;
            int col = column(c, m_text.mid(start, m_at - start));
            FieldType t = c.columns()[col].def.type;
            if (t != FieldType::N && t != FieldType::I)
                fail(QStringLiteral("not a number column in ") + m_text);
            addOp(Op::Push, col);
            return;
        }
        fail(QStringLiteral("bad expression: ") + m_text);
    }

    int m_column = -1;
    FieldDef m_type;
    QString m_text;
    int m_at = 0;
    std::vector<Op> m_ops;
};

// Leaves the cursor past its last row, the state a failed search promises. Keyset mode gets there
// by stepping beyond the bottom row; other modes run a search that no row can satisfy.
void toEnd(Cursor& c) {
    if (c.mode() == db::FetchMode::Keyset) {
        c.bottom();
        c.skip(1);
    } else {
        c.locateIf([](const Cursor&) { return false; });
    }
}

// Positions `c` on the first row in its order whose keys equal the values.
bool find(Cursor& c, const QStringList& fields, const QVariantList& keys) {
    std::vector<int> cols;
    QVariantList want;
    bool possible = true;
    for (int i = 0; i < fields.size(); ++i) {
        cols.push_back(c.columnIndex(fields[i]));
        if (cols.back() < 0) fail(QStringLiteral("no column %1 in %2").arg(fields[i], c.alias()));
        auto k = keyValue(c.columns()[cols.back()].def, keys[i]);
        // An impossible key does not end the loop, so an unknown column further on is still
        // reported. The null put into `want` keeps it parallel to `cols`.
        if (!k) possible = false;
        want << (k ? *k : QVariant());
    }
    if (!possible) {
        toEnd(c);
        return false;
    }
    auto matches = [&](const Cursor& cur) {
        for (size_t i = 0; i < cols.size(); ++i)
            if (!equalsKey(cur.value(cols[i]), want[int(i)], cur.columns()[cols[i]].def)) return false;
        return true;
    };
    if (c.mode() == db::FetchMode::Full) return c.locateIf(matches);
    // An indexed query for the first key, then the following rows in order.
    if (!c.locate(fields[0], want[0])) return false;
    // locate has looked at the first key only, so its row is tested again with all keys. The walk
    // goes on where the first key changes, because a later row in the cursor's order may still
    // match.
    while (c.hasRow()) {
        if (matches(c)) return true;
        c.skip(1);
    }
    return false;
}

enum class NotFound { TypedEmpty, EmptyText };

QVariant lookup(db::DataSession& session, const QString& alias, const QStringList& fields, const QVariantList& keys,
                const QString& result, NotFound notFound) {
    Cursor* c = session.cursor(alias);
    if (!c) return QString();
    // Built before the search for two reasons: a bad result text throws whether or not a row
    // exists, and its type is needed for the empty value.
    ResultExpr expr(*c, result);
    if (find(*c, fields, keys)) return expr.value(*c);
    return notFound == NotFound::TypedEmpty ? emptyOf(expr.type()) : QVariant(QString());
}

}  // namespace

QVariant getfldname(db::DataSession& session, const QVariant& key, const QString& alias, const QString& keyField,
                    const QString& result) {
    return lookup(session, alias, {keyField}, {key}, result, NotFound::TypedEmpty);
}

QVariant get2fldname(db::DataSession& session, const QVariant& key1, const QVariant& key2, const QString& alias,
                     const QString& keyField1, const QString& keyField2, const QString& result) {
    return lookup(session, alias, {keyField1, keyField2}, {key1, key2}, result, NotFound::TypedEmpty);
}

QVariant get3fldname(db::DataSession& session, const QVariant& key1, const QVariant& key2, const QVariant& key3,
                     const QString& alias, const QString& keyField1, const QString& keyField2,
                     const QString& keyField3, const QString& result) {
    return lookup(session, alias, {keyField1, keyField2, keyField3}, {key1, key2, key3}, result,
                  NotFound::TypedEmpty);
}

QVariant getname(db::DataSession& session, const QVariant& key, const QString& alias, const QString& keyField,
                 const QString& result) {
    return lookup(session, alias, {keyField}, {key}, result, NotFound::EmptyText);
}

QVariant getname1(db::DataSession& session, const QVariant& key, const QString& alias, const QString& keyField,
                  const QString& result) {
    return lookup(session, alias, {keyField}, {key}, result, NotFound::EmptyText);
}

// Unlike the other lookups this passes the key to seek as it is, without keyValue. The result text
// is parsed before the order changes, so a bad one leaves the cursor's order alone.
QVariant getname2(db::DataSession& session, const QString& alias, const QString& key, const QString& result,
                  const QString& tag) {
    Cursor* c = session.cursor(alias);
    if (!c) return QString();
    ResultExpr expr(*c, result);
    c->setOrderTag(tag);
    if (c->seek(key)) return expr.value(*c);
    return QString();
}

QString getmemotrim(const QString& text) {
    QString s = text;
    s.remove(u'\r');
    s.remove(u'\n');
    return s.trimmed();
}

bool chkid(const QString& kind, const QString& number) {
    const QString n = number.trimmed();
    auto digit = [&](int i) { return i < n.size() && n[i] >= u'0' && n[i] <= u'9' ? n[i].unicode() - u'0' : 0; };
    if (kind == QLatin1String("C")) {
        if (n.size() != 8) return false;
        static const int weights[8] = {1, 2, 1, 2, 1, 2, 4, 1};
        int total = 0;
        // A product of two digits counts as the sum of its digits. For 12345675 the parts are 1,
        // 4, 3, 8, 5, 3, 10 and 5, together 39.
        for (int i = 0; i < 8; ++i) {
            int p = digit(i) * weights[i];
            total += p / 10 + p % 10;
        }
        // With 7 as the seventh digit the product is 28, whose digit sum 10 may also be taken as
        // 1; modulo 10 that is one more. So 12345675, with 39, passes as 40.
        return total % 10 == 0 || (digit(6) == 7 && (total + 1) % 10 == 0);
    }
    if (kind == QLatin1String("P")) {
        if (n.isEmpty()) return false;
        QChar first = n[0].toUpper();
        if (first < u'A' || first > u'Z') return false;
        // A 10 … Z 33 of the identity-number standard.
        static const int letters[26] = {10, 11, 12, 13, 14, 15, 16, 17, 34, 18, 19, 20, 21,
                                        22, 35, 23, 24, 25, 26, 27, 28, 29, 32, 30, 31, 33};
        int v = letters[first.unicode() - u'A'];
        // The letter becomes two digits weighted 1 and 9, followed by digits weighted 8 down to 1
        // and the check digit. A123456789 gives 1 + 120 + 9 = 130, which passes.
        int total = v / 10 + 9 * (v % 10);
        for (int i = 1; i <= 8; ++i) total += digit(i) * (9 - i);
        total += digit(int(n.size()) - 1);
        return total % 10 == 0;
    }
    return false;
}

QString ntop(const Decimal& value, const QString& code, int decimals) {
    QString text = value.rounded(decimals).toString(decimals).trimmed();
    const QString c = code.leftJustified(13, u' ');
    // The replacements work on text already changed, so a digit or sign taken from `code` can be
    // replaced again by a later step. With the code "ABCDEFGHIJ.+-" and one decimal, 12.5 becomes
    // "BC.F".
    for (int d = 0; d < 10; ++d) text.replace(QChar(u'0' + d), c[d]);
    text.replace(u'.', c[10]);
    text.replace(u'+', c[11]);
    text.replace(u'-', c[12]);
    return text;
}

}  // namespace zq::rt
