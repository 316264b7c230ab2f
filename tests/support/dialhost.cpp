/*
 * Plays the dialling side of the call tables by working directly on dBase files. New calls are
 * appended, an ended call is either patched in place by one byte or removed by writing the table
 * anew, and rows reads a table back as text for comparison. All files share one layout, whose
 * column order the other methods depend on. Nothing is held open between calls, so each method
 * opens the file, does its work and closes it again.
 */
#include "dialhost.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>

#include "platform/dbf/dbf.h"

namespace zq::test {

namespace {

// callid must stay first, because end and rewrite compare field 0, and fill appends its values by
// position in this order.
QVector<db::FieldDef> hostLayout(int callidWidth) {
    auto field = [](const char* name, db::FieldType type, int width) {
        db::FieldDef f;
        f.name = QString::fromLatin1(name);
        f.type = type;
        f.width = width;
        return f;
    };
    return {field("callid", db::FieldType::C, callidWidth), field("telidno", db::FieldType::C, 10),
            field("wstatus", db::FieldType::C, 1),          field("datadate", db::FieldType::D, 8),
            field("ttime", db::FieldType::C, 5),            field("datem", db::FieldType::C, 20),
            field("lineno", db::FieldType::N, 3)};
}

}  // namespace

DialHost::DialHost(const QString& folder, const QStringList& tables, int callidWidth)
    : m_folder(folder), m_width(callidWidth) {
    for (const QString& t : tables) {
        dbf::Writer w;
        // EXPECT rather than ASSERT, since ASSERT returns from the function and cannot be used in
        // a constructor.
        EXPECT_TRUE(w.create(path(t), hostLayout(m_width)) && w.commit()) << w.errorString(true).toStdString();
    }
}

QString DialHost::path(const QString& table) const { return QDir(m_folder).filePath(table + ".dbf"); }

void DialHost::call(const QString& callid, const QString& telidno, const QString& stamp, const QString& wstatus) {
    dbf::Appender a;
    ASSERT_TRUE(a.open(path("fstatus"))) << a.errorString(true).toStdString();
    ASSERT_TRUE(a.append({{"callid", callid}, {"telidno", telidno}, {"wstatus", wstatus}, {"datem", stamp}, {"lineno", 1}}))
        << a.errorString(true).toStdString();
}

void DialHost::hangUp(const QString& callid) { rewrite("fstatus", callid); }

// A null string drops every row, while an empty one that is not null would drop only rows with an
// empty callid.
void DialHost::clear() { rewrite("fstatus", QString()); }

void DialHost::end(const QString& callid, End how) {
    qint64 at = -1;
    int offset = 0;
    {
        dbf::Reader r;
        ASSERT_TRUE(r.open(path("fstatus"))) << r.errorString(true).toStdString();
        const int wstatus = r.fieldIndex(u"wstatus");
        while (r.next())
            if (r.text(0) == callid && r.text(wstatus) == "1") {
                // Record numbers start at 1, so record 3 begins two record lengths after the
                // header. A dBase record opens with its deletion flag, which is offset 0; with a
                // callid of 30, wstatus follows at 1 + 30 + 10 = 41.
                at = r.headerLength() + (r.recordNumber() - 1) * r.recordLength();
                offset = how == End::Deleted ? 0 : r.fields()[wstatus].offset;
                break;
            }
    }
    ASSERT_GE(at, 0) << "no call from " << callid.toStdString();
    QFile f(path("fstatus"));
    // ReadWrite keeps the contents; WriteOnly alone would truncate the table.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(at + offset));
    ASSERT_EQ(f.write(how == End::Deleted ? "*" : "0"), 1);
}

// Statuses alternate between "0" and "2", so end finds no call among these rows. Row 501 gets
// callid 0900000501, telidno 104, status "2" and the date 2024-01-02, as the date moves on every
// 500 rows.
void DialHost::fill(int rows) {
    dbf::Writer w;
    ASSERT_TRUE(w.create(path("fstatus"), hostLayout(m_width)));
    for (int i = 0; i < rows; ++i) {
        const bool call = i % 2 == 0;
        ASSERT_TRUE(w.append({QString("09%1").arg(i, 8, 10, QChar(u'0')), QString::number(100 + i % 7),
                              call ? "0" : "2", QDate(2024, 1, 1).addDays(i / 500),
                              "10:00", QString("2024-01-01 %1").arg(i, 8, 10, QChar(u'0')), 1}))
            << w.errorString(true).toStdString();
    }
    ASSERT_TRUE(w.commit()) << w.errorString(true).toStdString();
}

void DialHost::rewrite(const QString& table, const QString& dropCallid) {
    QList<QVariantList> kept;
    {
        // The inner block closes the reader before the writer creates a file at the same path, so
        // the kept rows must all be in memory by then.
        dbf::Reader r;
        ASSERT_TRUE(r.open(path(table))) << r.errorString(true).toStdString();
        while (r.next()) {
            if (dropCallid.isNull() || r.text(0) == dropCallid) continue;
            QVariantList row;
            for (int i = 0; i < r.fields().size(); ++i) row << r.value(i);
            kept << row;
        }
    }
    dbf::Writer w;
    ASSERT_TRUE(w.create(path(table), hostLayout(m_width)));
    for (const QVariantList& row : kept) ASSERT_TRUE(w.append(row));
    ASSERT_TRUE(w.commit());
}

QStringList DialHost::rows(const QString& table) const {
    QStringList out;
    dbf::Reader r;
    // A failed open comes back as a single bracketed entry, so a comparison in a test shows the
    // reason instead of an empty list.
    if (!r.open(path(table))) return {"<" + r.errorString(true) + ">"};
    while (r.next()) {
        QStringList parts;
        for (int i = 0; i < r.fields().size(); ++i) {
            const QVariant v = r.value(i);
            QString text = v.toString();
            if (v.metaType().id() == QMetaType::QDate) text = v.toDate().toString(Qt::ISODate);
            // Decimal is a type of the program's own, so its text comes from its own toString and
            // not from QVariant's conversion.
            if (v.metaType() == QMetaType::fromType<Decimal>()) text = v.value<Decimal>().toString();
            parts << r.fields()[i].name.toLower() + "=" + text;
        }
        out << parts.join("|");
    }
    return out;
}

}  // namespace zq::test
