/*
 * Gives each test a fresh program folder with its own database, held in the runtime's global
 * state. SetUp makes the folders, resets settings and state, then opens and builds the database;
 * TearDown closes the windows first, then the database, and clears the settings last. The helpers
 * go through that global connection, so they work only between a SetUp that succeeded and
 * TearDown.
 */
#pragma once
// The test bed of the administration tests: a program folder whose five
// databases are built by the real builders and opened as the program's
// database, on SQLite or on the test run's PostgreSQL server.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QWidget>

#include "dbtest.h"
#include "runtime/dataenv.h"
#include "runtime/init.h"
#include "runtime/settings.h"
#include "runtime/state.h"
#include "runtime/windows.h"
#include "schema/builders.h"
#include "schema/schema.h"
#include "schemadbtest.h"

namespace zq::test {

class AdminBed : public SchemaDbTest {
protected:
    void SetUp() override {
        // Calls DbTest directly and so passes over any SetUp of SchemaDbTest. A skip in there only
        // returns from the base, hence the check that follows.
        DbTest::SetUp();
        if (IsSkipped()) return;
        m_db.reset();
        program = m_dir.filePath(QStringLiteral("prog"));
        QDir().mkpath(QDir(program).filePath(QStringLiteral("tmp")));
        QDir().mkpath(QDir(program).filePath(QStringLiteral("data")));
        QDir().mkpath(QDir(program).filePath(QStringLiteral("prg")));
        rt::settings().clear();
        rt::settings().normalize();
        rt::state()._xur.fill(QString());
        rt::setProgramFolder(program);
        rt::state()._xtemppath = QDir(program).filePath(QStringLiteral("tmp")) + u'/';
        if (isPg()) writePgConf(program, m_place);
        QString error;
        ASSERT_TRUE(rt::openDatabase(program, &error)) << error.toStdString();
        ASSERT_TRUE(schema::buildAll(rt::database(), {}, &error)) << error.toStdString();
    }
    void TearDown() override {
        for (QWidget* w : rt::openWindows()) w->close();
        // close() may leave widgets waiting for deferred deletion. They are destroyed here, while
        // the database is still open.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        rt::closeDatabase();
        rt::settings().clear();
        DbTest::TearDown();
    }
    db::Database& d() { return rt::database(); }
    QString path(const QString& relative) const { return QDir(program).filePath(relative); }
    qint64 rows(const QString& table) {
        return d().scalar(QStringLiteral("SELECT count(*) FROM %1")
                              .arg(d().dialect().qualified(table.section(u'.', 0, 0), table.section(u'.', 1))))
            .toLongLong();
    }
    QString program;
};

}  // namespace zq::test
