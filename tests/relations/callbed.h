/*
 * Gives the call and dial suites a database, registered windows and a DialHost whose tables they
 * read back. SetUp builds the database first, then registers windows, then points setting 5/2 at a
 * folder under dir and starts the host there. Tests act through opened, click and settle, and
 * check the outcome through host->rows or stored. The telephone flag and extension live in the
 * shared runtime state, so SetUp sets them and TearDown clears them for the next test.
 */
#pragma once
// The test bed of the dial, unknown-caller, mail and text-message windows:
// a program folder with ST and CR built, every window of master data and
// customer relations registered, and a stand-in dial host in the folder
// that setting 5/2 names.
#include <QAbstractButton>
#include <QDir>
#include <QLineEdit>

#include <memory>

#include "dbtest.h"
#include "dialhost.h"
#include "framework/lookups.h"
#include "framework/recordbed.h"
#include "masterdata/register.h"
#include "relations/register.h"
#include "runtime/dataenv.h"
#include "runtime/msgbox.h"
#include "runtime/state.h"
#include "runtime/windows.h"
#include "schema/builders.h"
#include "schema/schema.h"
#include "gridtyping.h"

namespace zq::test {

// Run on both engines: ZQ_ENGINES(Suite) after the suite's tests.
class CallBed : public OnEngines<> {
public:
    void SetUp() override {
        OnEngines::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        QString error;
        // ASSERT_TRUE returns from this SetUp alone, so a derived SetUp has to test
        // HasFatalFailure itself before it goes on.
        ASSERT_TRUE(schema::buildDatabase(rt::database(), schema::registry(), "cr", {}, &error)) << error.toStdString();
        fw::registerLookupWindows();
        md::registerWindows();
        relations::registerWindows();
        rt::state()._xtelstatus = 0;
        rt::state()._xtelidno = "101";
        setSetting(u'5', 1, "1");
        QDir(dir.path()).mkpath("dial");
        // Pads the path with blanks to 40 characters; a longer path is kept whole, since
        // leftJustified does not cut unless told to.
        setSetting(u'5', 2, dir.filePath("dial").leftJustified(40));
        host = std::make_unique<DialHost>(dir.filePath("dial"));
    }
    void TearDown() override {
        // The host works in a folder under dir, so it goes before the base takes its set-up down.
        host.reset();
        rt::state()._xtelstatus = 0;
        rt::state()._xtelidno.clear();
        OnEngines::TearDown();
    }

    // Columns and values pair up by position and must be equally many. Passing {"tel1"} and one
    // value gives three names and three marks. Names go into the SQL as text, values are bound.
    void addCustomer(const QString& no, const QString& name, const QStringList& columns = {},
                     const QVariantList& values = {}) {
        QStringList names{"ctmno", "ctmname"};
        QStringList marks{"?", "?"};
        for (const QString& c : columns) {
            names << c;
            marks << "?";
        }
        rt::database().exec(QString("INSERT INTO st.ctm (%1) VALUES (%2)").arg(names.join(", "), marks.join(", ")),
                            QVariantList{no, name} + values);
    }
    // Joins fields with | and rows with line feeds. No row and one row with a single empty field
    // both come out as an empty string.
    QString stored(const QString& sql, const QVariantList& values = {}) {
        const auto rows = rt::database().rows(sql, values);
        QStringList out;
        for (const QVariantList& r : rows) {
            QStringList parts;
            for (const QVariant& v : r) parts << v.toString();
            out << parts.join("|");
        }
        return out.join("\n");
    }
    // The window of the base inside what the factory opened.
    template <class W>
    W* opened(const QString& name, const std::any& request = {}) {
        QWidget* w = rt::openWindow(name, 0, 0, request);
        EXPECT_TRUE(w) << name.toStdString();
        // Searches below the opened widget, so a W that is itself the top widget is not found. A
        // miss records a failure and returns null, which the caller must check before using the
        // result.
        W* form = w ? w->findChild<W*>() : nullptr;
        EXPECT_TRUE(form) << name.toStdString();
        return form;
    }
    static QAbstractButton* button(QWidget* w, const QString& name) {
        auto* b = w->findChild<QAbstractButton*>(name);
        EXPECT_TRUE(b) << name.toStdString();
        return b;
    }
    // Inside the fixtures this member hides the namespace's own click, and a missing button
    // becomes a recorded failure instead of a null access.
    static void click(QWidget* w, const QString& name) {
        if (QAbstractButton* b = button(w, name)) test::clickButton(b);
    }
    static void settle() {
        QCoreApplication::processEvents();
        // Qt's processEvents does not reliably carry out deleteLater, so deferred deletions are
        // sent explicitly. Checks that a QPointer has become null after a close depend on this.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::unique_ptr<DialHost> host;
};

}  // namespace zq::test
