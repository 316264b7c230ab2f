#pragma once
// The test bed of the settings, users and help windows: a program folder with ST, TR
// and CR built by the real builders on either engine (PostgreSQL when
// ZQ_TEST_PG names a server), its settings file, and helpers to drive the
// windows.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "framework/controls.h"
#include "dbtest.h"
#include "framework/recordbed.h"
#include "platform/ovl/ovl.h"
#include "runtime/init.h"
#include "runtime/settings.h"
#include "runtime/settingsstore.h"
#include "schema/builders.h"
#include "schema/schema.h"
#include "gridtyping.h"

namespace zq::test {

class AdminWindowBed : public OnEngines<> {
public:
    void SetUp() override {
        OnEngines::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        for (const char* db : {"tr", "cr"}) {
            QString error;
            ASSERT_TRUE(schema::buildDatabase(rt::database(), schema::registry(), QString::fromLatin1(db), {}, &error))
                << error.toStdString();
        }
    }

    // The settings as they are stored (the file on SQLite, the server's
    // row), with this workstation's own.
    static ovl::VariableSet file() {
        ovl::VariableSet v;
        rt::SharedSettings().load(v);
        v.load(rt::workstationSettingsFilePath());
        return v;
    }
    static bool settingsStored() { return !rt::SharedSettings().content().isEmpty(); }
    static bool storeSettings(const ovl::VariableSet& v) { return rt::SharedSettings().replace(v.serialize()); }
    // No settings stored.
    static void removeSettings() {
        const rt::SharedSettings shared;
        if (shared.onServer()) rt::database().exec("DROP TABLE IF EXISTS public.zq_sysinit");
        else QFile::remove(shared.file());
    }
    static QString fileMark(QChar set, int pos, int len = 1) {
        return file().value(rt::Settings::variableName(set)).text().mid(pos - 1, len);
    }

    // Replaces the text of a box as the user types it: its page shown, a
    // click into it, its text selected and deleted, the text key by key.
    static void type(QLineEdit* e, const QString& text) {
        test::showPageOf(e);
        if (QApplication::activeWindow() != e->window()) {
            ASSERT_TRUE(test::activateWindowOf(e));
        }
        QTest::mouseClick(e, Qt::LeftButton, {}, e->rect().center());
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(e, Qt::Key_Delete);
        for (QChar ch : text) QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    // Leaves the box with Tab.
    static void leave(QLineEdit* e) {
        QTest::keyClick(e, Qt::Key_Tab);
        QCoreApplication::sendPostedEvents();
    }
    static void choose(QWidget* group, int n) {
        auto* o = qobject_cast<fw::Opkey*>(group);
        ASSERT_TRUE(o && n >= 1 && n <= o->buttons().size());
        test::showPageOf(o);  // a group on another page: its tab first
        test::clickButton(o->buttons().at(n - 1));
    }
};

}  // namespace zq::test
