/*
 * Opens, locks and creates tables; openfile, openonly and the lock calls turn database errors into
 * an Answer whose warning the caller shows. Names pass through resolveTable, which puts work
 * tables ahead of the permanent databases. A lock is a write transaction: lockfdb, lockrdb and
 * appenddb begin one and unlockdb commits it, so a successful lock has to be followed by unlockdb.
 * A work table gets its name from tempfile, its columns from createdbf, and is dropped by
 * erasetemp.
 */
#include "runtime/tables.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>

#include "platform/text/text.h"
#include "runtime/msgbox.h"
#include "runtime/printer.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/state.h"

namespace zq::rt {

namespace {


// "iitem", "tr.iitem", a tempfile path or name -> database and table.
bool resolveTable(db::Database& db, const QString& ctablename, QString* dbName, QString* table) {
    QString name = ctablename.trimmed();
    // A path is cut to its file name without the last suffix, so "/tmp/zq/_0AB.dbf" is looked up
    // as "_0ab".
    if (name.contains(u'/') || name.contains(u'\\')) name = QFileInfo(name).completeBaseName();
    name = name.toLower();
    if (name.contains(u'.')) {
        *dbName = name.section(u'.', 0, 0);
        *table = name.section(u'.', 1);
        return db.findTable(*dbName, *table) != nullptr;
    }
    *table = name;
    // A work table hides a permanent table of the same bare name; after that the first database in
    // databaseNames() order wins.
    if (db.findTable(QStringLiteral("temp"), name)) {
        *dbName = QStringLiteral("temp");
        return true;
    }
    for (const QString& d : db::databaseNames())
        if (db.findTable(d, name)) {
            *dbName = d;
            return true;
        }
    return false;
}

bool askRetry(const Ask& ask, const QString& text) { return ask(u'R' + text) == IdRetry; }


QString notFound(const QString& ctablename) {
    return txt(u"W找不到資料表(") + ctablename.trimmed() + u')';
}

// Both sides are cleaned because _xtemppath ends with a slash and absolutePath() gives none. Only
// files directly in the folder pass, not those in a subfolder.
bool inTempFolder(const QString& path) {
    QString folder = QFileInfo(state()._xtemppath).absoluteFilePath();
    QString parent = QFileInfo(path).absolutePath();
    return QDir::cleanPath(folder) == QDir::cleanPath(parent);
}

}  // namespace

void installBusyHandler(const Ask& ask) {
    // The handler keeps its own copy of ask, since it is called long after this function has
    // returned.
    db::Database::setBusyHandler([ask] {
        // Asked in the middle of a wait that shows the wait cursor: the
        // question takes the ordinary one while it is up.
        const bool waiting = QApplication::overrideCursor() != nullptr;
        // Override cursors form a stack: the arrow goes on top, and the one restore below brings
        // the wait cursor back.
        if (waiting) QApplication::setOverrideCursor(Qt::ArrowCursor);
        const bool again = askFileLocked(ask);
        if (waiting) QApplication::restoreOverrideCursor();
        return again;
    });
}

Answer<db::Cursor*> openfile(db::DataSession& session, const QString& ctablename) {
    QString dbName, table;
    if (!resolveTable(session.database(), ctablename, &dbName, &table)) return {nullptr, notFound(ctablename)};
    try {
        return {&session.openTable(dbName, table, table), {}};
    } catch (const std::exception& e) {
        return {nullptr, QStringLiteral("W") + QString::fromUtf8(e.what())};
    }
}

// Takes the exclusive hold before opening, so a Cancel in either loop leaves nothing open. From
// then on the hold must be given back on each way out: at once when the open fails, otherwise when
// the cursor closes.
Answer<db::Cursor*> openonly(db::DataSession& session, const QString& ctablename, const Ask& ask) {
    const QString inUse = txt(u"檔案使用中(") + ctablename.trimmed() + u')';
    while (session.isOpen(ctablename.trimmed())) {
        if (!askRetry(ask, inUse)) return {};
    }
    QString dbName, table;
    if (!resolveTable(session.database(), ctablename, &dbName, &table)) return {nullptr, notFound(ctablename)};
    db::Database& db = session.database();
    // Work tables live in "temp" and need no hold on a database.
    bool exclusive = dbName != QLatin1String("temp");
    if (exclusive) {
        while (!db.acquireExclusive(dbName))
            if (!askRetry(ask, inUse)) return {};
    }
    Answer<db::Cursor*> c = openfile(session, table);
    if (!c) {
        if (exclusive) db.releaseExclusive(dbName);
        return c;
    }
    // The cursor now owns the release. It refers to the database by reference, so the database
    // must outlive the cursor.
    if (exclusive) c.value->setOnClose([&db, dbName] { db.releaseExclusive(dbName); });
    return c;
}

namespace {

// Begins the write transaction that holds `qualifiedTable`, asking `question`
// while another workstation holds it.
Answer<bool> holdTable(db::Database& db, const QString& qualifiedTable, const std::function<bool()>& question) {
    for (;;) {
        try {
            db.beginLocked(qualifiedTable);
            return {true, {}};
        } catch (const db::DbError& e) {
            // Only a busy database is worth another try; other errors end the loop with a warning.
            // A refused question answers false with an empty warning, which tells the caller that
            // the user cancelled.
            if (e.kind() != db::DbError::Busy) return {false, u'W' + e.message()};
            if (!question()) return {};
        }
    }
}

}  // namespace

bool askFileLocked(const Ask& ask) { return askRetry(ask, txt(u"目前檔案被鎖定,請重試")); }

Answer<bool> lockfdb(db::Database& db, const QString& qualifiedTable, const Ask& ask) {
    return holdTable(db, qualifiedTable, [&] { return askFileLocked(ask); });
}

Answer<bool> lockrdb(db::Database& db, const db::Cursor& cursor, const Ask& ask) {
    if (db.inTransaction()) return {true, {}};  // the table is held already
    const db::TableDef* t = cursor.updateTable();
    // A cursor with no table to update cannot be locked: false without a warning, just like a
    // cancel.
    if (!t) return {};
    return holdTable(db, db.dialect().qualified(t->db, t->name), [&] {
        return askRetry(ask, txt(u"目前記錄被鎖定,請重試"));
    });
}

Answer<bool> appenddb(db::Database& db, db::Cursor& cursor, const Ask& ask) {
    cursor.append();
    return lockrdb(db, cursor, ask);
}

Answer<bool> unlockdb(db::Database& db) {
    // With no transaction open there is nothing to write, and that counts as success.
    if (!db.inTransaction()) return {true, {}};
    try {
        db.commit();
        return {true, {}};
    } catch (const db::DbError& e) {
        return {false, u'W' + e.message()};
    }
}

QString tempfile(const QString& kind) {
    static qint64 last = 0;
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // Milliseconds times 256 leave the low 8 bits for the process id, which keeps programs started
    // side by side apart.
    qint64 v = QDateTime::currentMSecsSinceEpoch() * 256 + (QCoreApplication::applicationPid() & 0xFF);
    // Two calls within one millisecond would give the same value, so the second takes the last one
    // plus 1.
    if (v <= last) v = last + 1;
    last = v;
    QString name(9, u'0');
    qint64 x = v;
    // Writes the value in base 36 from the right: 37 would give "000000011". Digits beyond the
    // ninth are dropped, so the names come round again only after some twelve years.
    for (int i = 8; i >= 0; --i) {
        name[i] = QChar::fromLatin1(digits[x % 36]);
        x /= 36;
    }
    name.prepend(u'_');
    state()._xalias = name;
    if (kind == QLatin1String("F")) return state()._xtemppath + name;
    return name;
}

void erasetemp(db::DataSession& session, const QString& name) {
    QString n = name.trimmed();
    if (n.isEmpty()) return;
    bool isPath = n.contains(u'/') || n.contains(u'\\');
    QString base = isPath ? QFileInfo(n).completeBaseName() : n;
    if (isPath && !inTempFolder(n)) return;  // never outside the temporary folder
    // The alias is closed first, so that no cursor of this session still uses the table when it is
    // dropped.
    session.close(base);
    db::Database& db = session.database();
    if (db.findTable(QStringLiteral("temp"), base)) {
        try {
            db.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(db.tempQualified(base.toLower())));
        } catch (const db::DbError&) {
        }
        // Forgotten even when the drop failed, so the name no longer resolves to a work table.
        db.forgetTempTable(base);
    }
    if (isPath) {
        QDir dir(QFileInfo(n).absolutePath());
        const QString fileBase = QFileInfo(n).fileName();
        for (const QString& f : dir.entryList({fileBase + QStringLiteral(".*")}, QDir::Files)) dir.remove(f);
    }
}

db::Cursor& createdbf(db::DataSession& session, const QString& name, const QStringList& fields) {
    QString base = (name.contains(u'/') || name.contains(u'\\')) ? QFileInfo(name).completeBaseName() : name;
    db::TableDef t;
    t.db = QStringLiteral("temp");
    t.name = base.trimmed().toLower();
    // Clauses are parsed before the table is created, so a bad one throws with nothing made.
    for (const QString& clause : fields) t.fields << db::FieldDef::parse(clause);
    session.database().createTempTable(t);
    return session.openTable(QStringLiteral("temp"), t.name, t.name);
}

bool appendkey(QWidget* target, int key, int mode) {
    if (key != 13 || (mode != 1 && mode != 3)) return false;
    QWidget* w = target ? target : QApplication::focusWidget();
    if (!w) return false;
    // Posted, not sent: the keys arrive after the current event is handled, and Qt deletes the
    // event objects.
    QApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
    QApplication::postEvent(w, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier));
    return true;
}

void nothing() {}

void getPrn() {
    // A reference to the shared printer, so what the dialog accepts holds for later printing.
    QPrinter& p = programPrinter();
    if (setting::printing::pageSetupDialog() == QLatin1String("0")) {
        QPageSetupDialog dlg(&p);
        dlg.setObjectName(QStringLiteral("pagesetup"));
        dlg.exec();
    } else {
        QPrintDialog dlg(&p);
        dlg.setObjectName(QStringLiteral("printchoice"));
        dlg.exec();  // cancelling keeps the printer as it was
    }
}

}  // namespace zq::rt
