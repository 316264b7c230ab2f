#include "runtime/settingstable.h"

#include <QStringList>

#include <array>

#include "platform/codepage/codepage.h"
#include "platform/db/database.h"
#include "platform/text/text.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/sqlhelpers.h"
#include "runtime/state.h"

namespace zq::rt {

namespace {


const QString kDb = QStringLiteral("st");
const QString kTable = QStringLiteral("sysinit");

// The settings strings' ids in column order: 1, 2 to 9, 0, a to j (the
// table's sysmark1 belongs to no string).
const QString kColumnOrder = QStringLiteral("1234567890abcdefghij");

QString columnOf(QChar set) {
    return set == u'1' ? QStringLiteral("sysmark") : QStringLiteral("sysmark") + set;
}

db::TableDef tableDef() {
    db::TableDef t;
    t.db = kDb;
    t.name = kTable;
    t.fields << db::FieldDef::parse(QStringLiteral("prgname C(40)")) << db::FieldDef::parse(QStringLiteral("sysmark M"))
             << db::FieldDef::parse(QStringLiteral("sysmark1 M"));
    for (QChar set : kColumnOrder.mid(1)) t.fields << db::FieldDef::parse(columnOf(set) + QStringLiteral(" M"));
    t.tags << db::parseTag(t, QStringLiteral("sysinitn"), QStringLiteral("prgname"), true);
    return t;
}


// The snapshot strings of sets 1 to 9 and 0, in that order.
std::array<QString*, 10> snapshot() {
    State& s = state();
    return {&s._ysysmark,  &s._ysysmark2, &s._ysysmark3, &s._ysysmark4, &s._ysysmark5,
            &s._ysysmark6, &s._ysysmark7, &s._ysysmark8, &s._ysysmark9, &s._ysysmark0};
}

QString label(QChar set) {
    if (set == u'1')
        return QStringLiteral("<參 >");
    if (set == u'2' || set == u'3' || !english())
        return QStringLiteral("<參") + set + u'>';
    return QStringLiteral("<Parameter") + set + u'>';
}

QString describe(QChar set, const QString& before, const QString& now) {
    QString part;
    if (before.size() != now.size())
        part += txt(u"原長:") +
                QString::number(before.size()) +
                txt(u"新長:") + QString::number(now.size()) +
                u',';
    const int n = int(std::max(before.size(), now.size()));
    for (int i = 0; i < n; ++i) {
        const QChar o = i < before.size() ? before.at(i) : QChar(u'^');
        const QChar c = i < now.size() ? now.at(i) : QChar(u'^');
        if (o != c)
            part += QString::number(i + 1).rightJustified(4, u' ') + u':' + o + u'/' + c + u',';
    }
    return part.isEmpty() ? part : label(set) + part;
}

}  // namespace

QChar settingsColumnSet(const QString& column) {
    const QString c = column.trimmed().toLower();
    if (c == QLatin1String("sysmark"))
        return u'1';
    if (c.size() == 8 && c.startsWith(QLatin1String("sysmark"))) {
        const QChar set = c.at(7);
        if (set != u'1' && kColumnOrder.contains(set))
            return set;
    }
    return {};
}

int savesqlmark(const QString& program, const QString& column) {
    const QChar set = settingsColumnSet(column);
    if (set.isNull())
        return -4;
    db::Database* db = sqlconnection(state()._xconnectionid);
    if (!db)
        return -1;
    const QString table = db->dialect().qualified(kDb, kTable);
    const QString key = codepage::rtrim(program);
    bool found = false;
    try {
        if (!db->tableExists(kDb, kTable))
            db->createTable(tableDef());
        found = !db->rows(QStringLiteral("SELECT prgname FROM %1 WHERE prgname = ?").arg(table), {key}).isEmpty();
    } catch (const db::DbError& e) {
        qWarning("savesqlmark: %s", qUtf8Printable(e.message()));
        return -1;
    }
    const QString value = settings().text(set).leftJustified(Settings::kWidth, u' ', true);
    // Column names from the list above, bare: a quoted name that matches no
    // column would be read by SQLite as a text.
    const QString name = columnOf(set);
    if (found)
        return sqlrun(QStringLiteral("UPDATE %1 SET %2 = ? WHERE prgname = ?").arg(table, name), {value, key}) ? 1 : -2;
    return sqlrun(QStringLiteral("INSERT INTO %1 (prgname, %2) VALUES (?, ?)").arg(table, name), {key, value}) ? 1 : -3;
}

int getsqlmark(const QString& program) {
    db::Database* db = sqlconnection(state()._xconnectionid);
    if (!db)
        return -1;
    QStringList columns;
    for (QChar set : kColumnOrder) columns << columnOf(set);
    QVector<QVariantList> rows;
    try {
        if (!db->tableExists(kDb, kTable))
            return -2;
        rows = db->rows(QStringLiteral("SELECT %1 FROM %2 WHERE prgname = ?")
                            .arg(columns.join(QStringLiteral(", ")), db->dialect().qualified(kDb, kTable)),
                        {codepage::rtrim(program)});
    } catch (const db::DbError& e) {
        qWarning("getsqlmark: %s", qUtf8Printable(e.message()));
        return -1;
    }
    if (rows.isEmpty())
        return -2;
    const QVariantList& row = rows.first();
    for (int i = 0; i < kColumnOrder.size(); ++i) {
        const QString value = row.value(i).toString();
        if (!value.isEmpty())
            settings().setText(kColumnOrder.at(i), value);
    }
    return 1;
}

QString chksysMark(const QString& type) {
    const QString t = type.trimmed().toUpper();
    const auto snap = snapshot();
    const QString sets = QStringLiteral("1234567890");
    if (t == QLatin1String("INIT")) {
        for (int i = 0; i < sets.size(); ++i) *snap[i] = settings().text(sets.at(i));
        return QStringLiteral("INIT");
    }
    if (t != QLatin1String("COMP"))
        return QStringLiteral("INIT");
    QString text;
    for (int i = 0; i < sets.size(); ++i) text += describe(sets.at(i), *snap[i], settings().text(sets.at(i)));
    if (settings().getmark(107) == QLatin1String("!")) {
        if (text.trimmed().isEmpty())
            text = txt(u"參數無異動");
        msgbox(u'S' + text);
    }
    return text;
}

}  // namespace zq::rt
