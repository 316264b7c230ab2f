/*
 * Runs a report's JavaScript in one QJSEngine: code is compiled into numbered functions, row
 * values are published as globals, and the functions are then run against them. Compiling also
 * collects the identifiers the code names, and bind() publishes only fields and relations found
 * there, so the order is compile, bind(), then setRow() for a row. Script reaches C++ through one
 * bridge object and callHelper(), which turns C++ exceptions into JavaScript ones; run() turns a
 * JavaScript exception into a ReportError naming band and item.
 */
#include "platform/report/script.h"

#include <QDate>
#include <QDateTime>
#include <QJSValueIterator>

#include <cmath>

#include "platform/db/decimal.h"
#include "platform/report/names.h"
#include "platform/report/picture.h"
#include "platform/script/watchdog.h"

namespace zq::report::detail {

// ---- names in code ---------------------------------------------------------

namespace {

bool identStart(QChar c) { return c.isLetter() || c == u'_' || c == u'$'; }
bool identPart(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

}  // namespace

// Works token by token without parsing, and adds to the sets, so several scans accumulate.
// "cust.name + total" gives names cust and total, the member pair cust/name, and bare total.
void Names::scan(const QString& code) {
    const qsizetype n = code.size();
    qsizetype i = 0;
    QString base;          // identifier a following ".name" belongs to
    bool afterDot = false;
    QChar last;            // the last significant character before this token
    bool function = false;  // after "function", before its parameters
    bool params = false;    // inside a function's parameter list
    bool declaring = false;  // after var, let or const: the next name is declared
    auto nextSignificant = [&](qsizetype from) {
        while (from < n && code[from].isSpace()) ++from;
        return from < n ? code[from] : QChar();
    };
    while (i < n) {
        const QChar c = code[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        const QChar before = last;
        last = c;
        // A "/" where no value ends begins a regular expression.
        if (c == u'/' && i + 1 < n && code[i + 1] != u'/' && code[i + 1] != u'*' &&
            !(before.isLetterOrNumber() || before == u'_' || before == u'$' || before == u')' || before == u']') ) {
            bool inClass = false;
            for (++i; i < n && (inClass || code[i] != u'/'); ++i) {
                // The character after a backslash is skipped unseen, so "\/" does not end the
                // expression and "\]" does not close a class.
                if (code[i] == u'\\') ++i;
                else if (code[i] == u'[') inClass = true;
                else if (code[i] == u']') inClass = false;
            }
            ++i;
            while (i < n && code[i].isLetter()) ++i;  // flags
            base.clear();
            afterDot = false;
            continue;
        }
        if (c == u'/' && i + 1 < n && code[i + 1] == u'/') {
            while (i < n && code[i] != u'\n') ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && code[i + 1] == u'*') {
            qsizetype end = code.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            ++i;
            while (i < n && code[i] != c) i += code[i] == u'\\' ? 2 : 1;
            ++i;
            // With no base, the "length" in 'abc'.length is credited to no identifier.
            base.clear();
            afterDot = false;
            continue;
        }
        if (c == u'`') {
            ++i;
            while (i < n && code[i] != u'`') {
                if (code[i] == u'\\') {
                    i += 2;
                } else if (code[i] == u'$' && i + 1 < n && code[i + 1] == u'{') {
                    // The code inside "${...}" is scanned by a nested call with its own state. The
                    // loop leaves j one past the closing brace, hence the j - 1: in `${a}` start
                    // is 3 and j ends at 5, which gives the one character "a".
                    qsizetype start = i + 2, depth = 1, j = start;
                    for (; j < n && depth > 0; ++j) {
                        if (code[j] == u'{') ++depth;
                        if (code[j] == u'}') --depth;
                    }
                    scan(code.mid(start, j - 1 - start));
                    i = j;
                } else {
                    ++i;
                }
            }
            ++i;
            base.clear();
            afterDot = false;
            continue;
        }
        // Letters are consumed along with the digits, so 2e3 or 0x1F does not leave "e3" or "x1F"
        // behind as an identifier.
        if (c.isDigit() || (c == u'.' && i + 1 < n && code[i + 1].isDigit())) {
            while (i < n && (identPart(code[i]) || code[i] == u'.')) ++i;
            base.clear();
            afterDot = false;
            continue;
        }
        if (identStart(c)) {
            qsizetype start = i;
            while (i < n && identPart(code[i])) ++i;
            const QString id = code.mid(start, i - start);
            last = code[i - 1];
            const QChar next = nextSignificant(i);
            // Only the first step of a chain is recorded: a.b.c stores b under a, then base is
            // empty when c arrives and c is dropped.
            if (afterDot) {
                if (!base.isEmpty()) members[base].insert(id);
                base.clear();
            } else if ((before == u'{' || before == u',') && next == u':' && !params) {
                base.clear();  // a key of an object literal
            } else if (id == QLatin1String("var") || id == QLatin1String("let") || id == QLatin1String("const")) {
                declaring = true;
            } else {
                names.insert(id);
                base = id;
                // In "cust?.name" the next character is "?", so cust counts as bare although the
                // member pair is recorded too; bind() then publishes all fields of that relation.
                if (next != u'.') bare.insert(id);
                if (params || declaring || function) declared.insert(id);
                if (id == QLatin1String("lookup") && next == u'(') {
                    // Only a quoted first argument can be collected. For a computed source name
                    // end stays -1 and nothing is added.
                    qsizetype at = code.indexOf(u'(', i) + 1;
                    while (at < n && code[at].isSpace()) ++at;
                    const QChar quote = at < n ? code[at] : QChar();
                    const qsizetype end = quote == u'\'' || quote == u'"' ? code.indexOf(quote, at + 1) : -1;
                    if (end > at) lookups.insert(code.mid(at + 1, end - at - 1));
                }
                declaring = false;
                // The flag outlives the function's own name, so that in "function f(a)" f is
                // declared, and the "(" that follows still opens the parameter list in which a is
                // declared.
                function = id == QLatin1String("function") || (function && !params);
            }
            afterDot = false;
            continue;
        }
        if (c == u'(' && function) params = true;
        function = false;
        if (c == u')') params = false;
        if (c == u'.') {
            afterDot = true;
            ++i;
            continue;
        }
        if (c == u'?' && i + 1 < n && code[i + 1] == u'.') {  // optional chaining
            afterDot = true;
            i += 2;
            continue;
        }
        // Any other character breaks the chain: in "f(x).y" the ")" clears base, so y is not taken
        // for a member of x.
        base.clear();
        afterDot = false;
        ++i;
    }
}

// ---- bridge ---------------------------------------------------------------

class ScriptBridge : public QObject {
    Q_OBJECT
public:
    // The pointer is not owned. The Script owns this bridge and resets its engine before the
    // bridge goes.
    explicit ScriptBridge(Script* s) : m_script(s) {}
    Q_INVOKABLE QJSValue call(int id, const QJSValue& args) { return m_script->callHelper(id, args); }

private:
    Script* m_script;
};

// ---- the script ------------------------------------------------------------

namespace {

// The arguments are copied into a real array so that one call(id, args) signature serves any
// number of them. The trim functions strip blanks and tabs but not line breaks, and turn null and
// undefined into empty text. __zqNum gives 0 for whatever does not convert to a finite number,
// such as "abc".
const char* kPrelude = R"JS(
function iif(c, a, b) { return c ? a : b; }
function trim(s) { return s === undefined || s === null ? '' : String(s).replace(/^[ \t]+|[ \t]+$/g, ''); }
function ltrim(s) { return s === undefined || s === null ? '' : String(s).replace(/^[ \t]+/, ''); }
function rtrim(s) { return s === undefined || s === null ? '' : String(s).replace(/[ \t]+$/, ''); }
function __zqNum(x) { x = Number(x); return isFinite(x) ? x : 0; }
function lookup() { return __zq.call(-1, Array.prototype.slice.call(arguments)); }
)JS";

constexpr int kLookup = -1;

}  // namespace

// Layout, data and options are kept as references, so the caller's objects must outlive the
// Script.
Script::Script(const Layout& layout, const ReportData& data, const RunOptions& options)
    : m_layout(layout), m_data(data), m_options(options), m_engine(std::make_unique<QJSEngine>()) {
    m_bridge = std::make_unique<ScriptBridge>(this);
    // A QObject without a parent would otherwise belong to the engine, whose garbage collector
    // could delete what m_bridge also deletes.
    QJSEngine::setObjectOwnership(m_bridge.get(), QJSEngine::CppOwnership);
    script::installMemoryGuards(*m_engine);
    m_global = m_engine->globalObject();
    m_global.setProperty(QStringLiteral("__zq"), m_engine->newQObject(m_bridge.get()));
    m_fail = m_engine->newObject();
    m_global.setProperty(QStringLiteral("__zqFail"), m_fail);
    QJSValue r = m_engine->evaluate(QString::fromUtf8(kPrelude));
    if (r.isError()) throw ReportError(ReportError::Script, r.toString(), layout.name);

    const QMap<QString, ReportFunction> helpers = ReportFunctions::all();
    QString wrappers;
    for (auto it = helpers.begin(); it != helpers.end(); ++it) {
        // The number written into a wrapper is the helper's position in m_helpers, taken before
        // the append: the first helper calls with 0, the next with 1. The two lists must therefore
        // keep this order, as callHelper() indexes both with it.
        wrappers += QStringLiteral("function %1() { return __zq.call(%2, Array.prototype.slice.call(arguments)); }\n")
                        .arg(it.key())
                        .arg(m_helpers.size());
        m_helpers.append(it.value());
        m_helperNames.append(it.key());
    }
    r = m_engine->evaluate(wrappers);
    if (r.isError()) throw ReportError(ReportError::Script, r.toString(), layout.name);

    // Set after the wrappers, so a run variable that shares a helper's name replaces that
    // function.
    for (auto it = options.variables.begin(); it != options.variables.end(); ++it)
        setGlobal(it.key(), it.value());
    // With a timeout of 0 or less there is no watchdog, and run() sets no time limit.
    if (options.scriptTimeoutMs > 0) m_watchdog = std::make_unique<script::Watchdog>(*m_engine, options.scriptTimeoutMs, options.scriptMemoryBound);
}

// The QJSValues held here are released while their engine still exists, and the watchdog, which
// refers to the engine, goes before it.
Script::~Script() {
    m_watchdog.reset();
    m_code.clear();
    m_global = QJSValue();
    m_fail = QJSValue();
    for (RelationState& r : m_relations) r.object = QJSValue();
    m_engine.reset();
}

int Script::compile(const QString& wrapped, const QString& code, const QString& band, const QString& item) {
    // The bare code is scanned, not the wrapped text, so the wrapper's own identifiers such as
    // __zqFail never look like names the report uses.
    m_names.scan(code);
    QJSValue fn = m_engine->evaluate(wrapped, m_layout.name, 0);
    Code c{fn, band, item, code.contains(u'\n')};
    if (fn.isError()) {
        const int line = fn.property(QStringLiteral("lineNumber")).toInt();
        QString msg = fn.toString();
        if (c.multiLine && line > 0) msg = QStringLiteral("第 %1 行: ").arg(line) + msg;
        fail(c, msg);
    }
    if (!fn.isCallable()) fail(c, QStringLiteral("運算式格式錯誤"));
    m_code.append(c);
    return static_cast<int>(m_code.size()) - 1;
}

// The line break before the closing ")" keeps a trailing // comment in the code from swallowing
// the rest of the wrapper. The parentheses admit one expression only and make {a: 1} read as an
// object, not a block. Empty code gives -1, which run() answers with true.
int Script::expression(const QString& code, const QString& band, const QString& item) {
    if (code.trimmed().isEmpty()) return -1;
    return compile(QStringLiteral("(function(){ try { return (\n") + code +
                       QStringLiteral("\n); } catch (e) { __zqFail.e = e; return __zqFail; } })"),
                   code, band, item);
}

// Without the surrounding "return (" the result is undefined unless the code itself returns
// something.
int Script::statements(const QString& code, const QString& band, const QString& item) {
    if (code.trimmed().isEmpty()) return -1;
    return compile(QStringLiteral("(function(){ try {\n") + code +
                       QStringLiteral("\n; } catch (e) { __zqFail.e = e; return __zqFail; } })"),
                   code, band, item);
}

void Script::fail(const Code& c, const QString& message) const {
    throw ReportError(ReportError::Script, message, m_layout.name, c.band, c.item);
}

QJSValue Script::run(int id) {
    // An id of -1 stands for empty code, so a condition left empty counts as met.
    if (id < 0) return QJSValue(true);
    const Code& c = m_code[id];
    if (m_watchdog) m_watchdog->start();
    QJSValue r = c.fn.call();
    if (m_watchdog) m_watchdog->stop();
    // Checked before the result is looked at, since a stopped call has no usable value. The
    // interrupted flag stays set until it is cleared, and every later call in this engine would be
    // stopped as well.
    if ((m_watchdog && m_watchdog->fired()) || m_engine->isInterrupted()) {
        m_engine->setInterrupted(false);
        // The watchdog can stop a call for memory as well as for time, and grew() selects the
        // message. The shift by 20 turns bytes into MB: 268435456 prints as 256.
        if (m_watchdog && m_watchdog->grew())
            fail(c, QStringLiteral("運算式使用的記憶體超過 %1 MB, 已中止").arg(m_watchdog->memoryBound() >> 20));
        fail(c, QStringLiteral("運算式執行超過 %1 秒, 已中止").arg(m_options.scriptTimeoutMs / 1000.0));
    }
    // The marker is recognised by identity, so an Error object that an expression returns as its
    // ordinary value is not mistaken for a failure.
    if (r.isObject() && r.strictlyEquals(m_fail)) {
        QJSValue e = m_fail.property(QStringLiteral("e"));
        // Removed so that the shared marker does not keep the exception alive after it has been
        // reported.
        m_fail.deleteProperty(QStringLiteral("e"));
        QString msg = e.toString();
        // Code may throw something other than an Error, such as a string; that has no line number
        // and gets no line prefix.
        const int line = e.isError() ? e.property(QStringLiteral("lineNumber")).toInt() : 0;
        if (c.multiLine && line > 0) msg = QStringLiteral("第 %1 行: ").arg(line) + msg;
        fail(c, msg);
    }
    return r;
}

// Meant to run once per Script: m_fields and m_relations are appended to, so a second call would
// bind everything twice.
void Script::bind(QSet<QString>* only) {
    const RowSource* rows = m_data.rows;
    auto wanted = [&](const QString& name) { return m_names.names.contains(name) && (!only || only->contains(name)); };
    // Relation keys first: the fields they name are bound too.
    for (const Relation& rel : m_layout.relations) {
        if (!wanted(rel.alias)) continue;
        RelationState rs;
        // Points into the layout's own list, so the relations must not be changed while the Script
        // lives.
        rs.relation = &rel;
        rs.source = m_data.source(rel.source);
        const QString where = QStringLiteral("relations");
        if (!rs.source)
            throw ReportError(ReportError::Data,
                              QStringLiteral("關聯 %1 的資料來源 %2 未開啟").arg(rel.alias, rel.source),
                              m_layout.name, where, rel.alias);
        rs.targetKey = rs.source->fieldIndex(rel.targetKey);
        if (rs.targetKey < 0)
            throw ReportError(ReportError::Data,
                              QStringLiteral("資料來源 %1 沒有欄位 %2").arg(rel.source, rel.targetKey),
                              m_layout.name, where, rel.alias);
        // Compiling the key also scans it into m_names, which is how its fields come to be found
        // by the loop over the report's fields below.
        rs.key = expression(rel.key, where, rel.alias);
        if (only) {  // the key's fields are needed wherever the relation is
            Names key;
            key.scan(rel.key);
            only->unite(key.names);
        }
        const QStringList fields = rs.source->fieldNames();
        // A bare alias can reach any field, as in cust["name"] or when the object is passed to a
        // function, so the whole source is bound. Otherwise only the members written after the dot
        // are copied for a row.
        if (m_names.bare.contains(rel.alias)) {
            for (int i = 0; i < fields.size(); ++i) {
                rs.fields.append(i);
                rs.names.append(fields[i]);
            }
        } else {
            for (const QString& f : m_names.members.value(rel.alias)) {
                int i = rs.source->fieldIndex(f);
                if (i < 0) continue;  // a missing field reads as undefined, as in any object
                rs.fields.append(i);
                // The property takes the spelling used in the code, not the source's. The default
                // fieldIndex ignores case, so cust.NAME can be served by a field called name.
                rs.names.append(f);
            }
        }
        rs.object = m_engine->newObject();
        m_relations.append(rs);
    }
    if (rows) {
        for (const QString& name : m_names.names) {
            if (!wanted(name)) continue;
            const int i = rows->fieldIndex(name);
            // Here too the global has the code's spelling. If the code writes both Total and
            // total, one field can be bound under two names.
            if (i >= 0) m_fields.append({i, name});
        }
    }
    for (const Variable& v : m_layout.variables)
        for (const auto& f : m_fields)
            if (f.second == v.name)
                throw ReportError(ReportError::Layout, QStringLiteral("變數 %1 與資料欄位同名").arg(v.name),
                                  m_layout.name, QStringLiteral("variables"), v.name);
    // A field sharing an alias would overwrite the relation's object at the next setRow(), so the
    // clash is refused.
    for (const RelationState& rs : m_relations) {
        for (const auto& f : m_fields)
            if (f.second == rs.relation->alias)
                throw ReportError(ReportError::Layout,
                                  QStringLiteral("關聯別名 %1 與資料欄位同名").arg(rs.relation->alias),
                                  m_layout.name, QStringLiteral("relations"), rs.relation->alias);
        // Set once. setRow() changes the properties of this object and never replaces it.
        m_global.setProperty(rs.relation->alias, rs.object);
    }
    // Fields and the layout's variables get their values later; anything
    // else the code names and nothing defines reads as empty text.
    if (m_options.blankUnknownNames) {
        QSet<QString> fields;
        for (const auto& f : m_fields) fields.insert(f.second);
        for (const Variable& v : m_layout.variables) fields.insert(v.name);
        for (const QString& name : m_names.names) {
            // hasProperty covers built-ins such as Math, the prelude, the helpers, run variables
            // and the relations just bound. Fields and layout variables have to be excluded by
            // name because they may have no global yet.
            if (m_global.hasProperty(name) || fields.contains(name) || isWord(name)) continue;
            m_global.setProperty(name, QString());
            m_blanked << name;
        }
        // A QSet has no stable order, so sorting gives the same list on each run.
        m_blanked.sort();
    }
}

void Script::setRow(int row) {
    const RowSource* rows = m_data.rows;
    // Without report rows, or past the last one, the fields show their blank values.
    if (!rows || row >= rows->rowCount()) row = -1;
    // m_row starts at -2, so a first setRow(-1) is not taken for a repeat and does fill in the
    // blanks.
    if (row == m_row) return;
    m_row = row;
    // Fields go first because the relation keys run below read them. Relations follow in layout
    // order, so a key may also use an alias bound before its own.
    for (const auto& [index, name] : m_fields)
        m_global.setProperty(name, toJs(row >= 0 ? rows->value(row, index) : rows->blank(index)));
    for (RelationState& rs : m_relations) {
        const int target = findRow(rs.source, rs.targetKey, toVariant(run(rs.key)));
        for (int i = 0; i < rs.fields.size(); ++i)
            rs.object.setProperty(rs.names[i], toJs(target >= 0 ? rs.source->value(target, rs.fields[i])
                                                                : rs.source->blank(rs.fields[i])));
    }
}

int Script::findRow(const RowSource* source, int keyField, const QVariant& key) {
    if (source->findsKeys()) return source->findKey(keyField, key);
    // A key that no row has gives -1, the same answer as RowSource::findKey.
    return indexOf(source, keyField).value(keyText(key), -1);
}

// The index is built at the first request and never refreshed, so the source must neither go away
// nor change its rows during the run. The returned reference holds only until another index is
// inserted, and findRow() uses it at once.
const QHash<QString, int>& Script::indexOf(const RowSource* source, int keyField) {
    const QString id = QString::number(reinterpret_cast<quintptr>(source)) + u'\n' + QString::number(keyField);
    auto it = m_indexes.find(id);
    if (it != m_indexes.end()) return *it;
    QHash<QString, int> index;
    const int n = source->rowCount();
    index.reserve(n);
    for (int r = 0; r < n; ++r) {
        QString k = keyText(source->value(r, keyField));
        // For the keys A, B, A the index holds A at 0 and B at 1, agreeing with findKey on
        // duplicates.
        if (!index.contains(k)) index.insert(k, r);  // the first row of a key
    }
    return *m_indexes.insert(id, index);
}

void Script::setGlobal(const QString& name, const QVariant& value) { m_global.setProperty(name, toJs(value)); }
void Script::setGlobal(const QString& name, const QJSValue& value) { m_global.setProperty(name, value); }
QJSValue Script::global(const QString& name) const { return m_global.property(name); }

namespace {
// Decimal to double without going through text.
double toDouble(const Decimal& d) {
    // Whole and fractional parts are converted separately. Both "/" and "%" truncate toward zero,
    // so the parts share a sign: -12.5 becomes -12 plus -0.5.
    const __int128 u = d.units();
    return static_cast<double>(u / Decimal::unit()) +
           static_cast<double>(static_cast<long long>(u % Decimal::unit())) / static_cast<double>(Decimal::unit());
}
}  // namespace

QJSValue Script::toJs(const QVariant& v) {
    // Tested ahead of the switch because a custom type's id is assigned at run time and cannot be
    // a case label.
    if (v.metaType() == QMetaType::fromType<Decimal>()) return QJSValue(toDouble(v.value<Decimal>()));
    switch (v.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr: return QJSValue(QJSValue::NullValue);
    case QMetaType::QString: return QJSValue(v.toString());
    case QMetaType::Bool: return QJSValue(v.toBool());
    case QMetaType::Int: return QJSValue(v.toInt());
    // JavaScript numbers are doubles, so 64-bit integers stay exact only up to 2^53.
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: return QJSValue(v.toDouble());
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        if (!d.isValid()) return QJSValue(QString());  // the empty date is empty text
        // Local noon keeps the day in every time zone. Local-time conversions
        // are slow (the C library looks at the zone file each time), so each
        // date is converted once and the Date is made from UTC milliseconds.
        auto it = m_dateMs.constFind(d);
        if (it == m_dateMs.constEnd()) it = m_dateMs.insert(d, QDateTime(d, QTime(12, 0)).toMSecsSinceEpoch());
        return m_engine->toScriptValue(QDateTime::fromMSecsSinceEpoch(*it, Qt::UTC));
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        const QVariantList list = v.toList();
        QJSValue a = m_engine->newArray(static_cast<uint>(list.size()));
        // Elements go through toJs again, so a QDate inside a list also arrives as a Date, and
        // lists may be nested.
        for (int i = 0; i < list.size(); ++i) a.setProperty(static_cast<quint32>(i), toJs(list[i]));
        return a;
    }
    case QMetaType::QVariantMap: {
        const QVariantMap map = v.toMap();
        QJSValue o = m_engine->newObject();
        for (auto it = map.begin(); it != map.end(); ++it) o.setProperty(it.key(), toJs(it.value()));
        return o;
    }
    default: return m_engine->toScriptValue(v);
    }
}

QDate Script::localDate(const QJSValue& date) const {
    const double ms = date.toNumber();  // the Date's time value
    // An invalid Date has NaN as its time value. It becomes a null QDate here, before a cast that
    // would be undefined for it.
    if (!std::isfinite(ms)) return {};
    const qint64 key = static_cast<qint64>(ms);
    auto it = m_msDate.constFind(key);
    // Kept by exact millisecond. Dates made by toJs all lie at local noon, so a repeated day finds
    // its entry again.
    if (it == m_msDate.constEnd()) it = m_msDate.insert(key, QDateTime::fromMSecsSinceEpoch(key).date());
    return *it;
}

QString Script::text(const QJSValue& v, const QString& picture) const {
    if (v.isUndefined() || v.isNull()) return {};
    // A date follows the run's date form, and the picture is ignored.
    if (v.isDate()) return formatDate(localDate(v), m_options.dateForm);
    if (v.isNumber()) {
        const double n = v.toNumber();
        if (!std::isfinite(n)) return picture.isEmpty() ? v.toString() : formatPicture(QVariant(v.toString()), picture);
        if (!picture.isEmpty()) return formatPicture(QVariant(n), picture);
        if (n == std::floor(n) && std::fabs(n) < 1e15) return QString::number(static_cast<qint64>(n));
        // Fifteen digits hide binary rounding: 0.1 + 0.2 prints as 0.3, where JavaScript's own
        // text would be 0.30000000000000004.
        return QString::number(n, 'g', 15);
    }
    if (v.isString() && !picture.isEmpty()) return formatPicture(QVariant(v.toString()), picture);
    return v.toString();
}

QVariant Script::variable(const QString& name) const {
    QJSValue v = m_global.property(name);
    return v.isUndefined() ? QVariant() : toVariant(v);
}

QVariant Script::toVariant(const QJSValue& v) const {
    // toVariant would turn a Date into a QDateTime; the day alone is wanted, so that it compares
    // and prints like a field's QDate.
    if (v.isDate()) return localDate(v);
    return v.toVariant();
}

void Script::setVariable(const QString& name, const QVariant& value) { setGlobal(name, value); }

// No C++ exception may pass through the engine's frames, so each is caught here and raised again
// with throwError. The script sees it as an ordinary exception at the call and may catch it;
// otherwise the compiled wrapper does.
QJSValue Script::callHelper(int id, const QJSValue& args) {
    QVariantList list;
    const int n = args.property(QStringLiteral("length")).toInt();
    list.reserve(n);
    for (int i = 0; i < n; ++i) list.append(toVariant(args.property(static_cast<quint32>(i))));
    try {
        if (id == kLookup) {
            if (list.size() < 4) throw std::invalid_argument("lookup(source, keyField, key, field)");
            const QString name = list[0].toString();
            const RowSource* source = m_data.source(name);
            // The message travels as UTF-8 in what() and is read back with fromUtf8 below.
            if (!source)
                throw std::invalid_argument(QStringLiteral("資料來源 %1 未開啟").arg(name).toStdString());
            const int key = source->fieldIndex(list[1].toString());
            const int field = source->fieldIndex(list[3].toString());
            if (key < 0 || field < 0)
                throw std::invalid_argument(QStringLiteral("資料來源 %1 沒有欄位 %2")
                                                .arg(name, key < 0 ? list[1].toString() : list[3].toString())
                                                .toStdString());
            // Uses the same indexes as the relations, so a lookup on a key field that is already
            // indexed costs no further pass over the rows.
            const int row = findRow(source, key, list[2]);
            // A key without a row is no error: the field's blank value is returned. Only an
            // unknown source or field throws.
            return toJs(row >= 0 ? source->value(row, field) : source->blank(field));
        }
        if (id < 0 || id >= m_helpers.size()) throw std::invalid_argument("unknown helper");
        return toJs(m_helpers[id](list, *this));
    } catch (const std::bad_alloc&) {
        // bad_alloc is handled ahead of its base std::exception, to be raised as a RangeError.
        // value() gives an empty name for an id outside the list.
        const QString name = id == kLookup ? QStringLiteral("lookup") : m_helperNames.value(id);
        m_engine->throwError(QJSValue::RangeError, name + QStringLiteral(": 記憶體不足, 已中止"));
    } catch (const std::exception& e) {
        const QString name = id == kLookup ? QStringLiteral("lookup") : m_helperNames.value(id);
        m_engine->throwError(name + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    } catch (...) {
        m_engine->throwError(QStringLiteral("helper failed"));
    }
    // Reached only after throwError; the pending exception takes the place of this undefined
    // result.
    return {};
}

}  // namespace zq::report::detail

#include "script.moc"
