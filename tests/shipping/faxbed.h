#pragma once
// The test bed of the fax and e-mail book: a program folder with the ST, TR
// and WK databases built by the real builders on either engine, the
// shipping windows registered, customers and stored documents.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTest>

#include "dbtest.h"
#include "framework/recordbed.h"
#include "masterdata/mdbed.h"
#include "runtime/init.h"
#include "runtime/windows.h"
#include "schema/builders.h"
#include "schema/schema.h"
#include "shipping/faxbook.h"
#include "shipping/register.h"

// Texts in failure messages as text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace zq::test {

class FaxBed : public DbTest {
protected:
    const db::Registry& registry() const override { return schema::registry(); }
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        m_db.reset();  // the program's own connection is the one used
        if (isPg()) writePgConf(m_dir.path(), m_place);
        QString error = openProgram(m_dir.path(), true);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        for (const char* name : {"tr", "wk"})
            ASSERT_TRUE(schema::buildDatabase(rt::database(), schema::registry(), QString::fromLatin1(name), {}, &error))
                << error.toStdString();
        shipping::registerWindows();
        exec("INSERT INTO st.ctm (ctmno, ctmname, ectmname, attention, fax1) VALUES "
             "('C1', '甲貿易', '  ALPHA TRADING CO. ', ' MR. LEE ', ' 886-2-2222-1001 '), "
             "('C2', '乙公司', 'BETA LTD.', 'MS. WU', '886-4-2333-2002')");
    }
    void TearDown() override {
        if (!IsSkipped()) {
            for (QWidget* w : rt::openWindows()) w->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            rt::closeDatabase();
            rt::settings().clear();
        }
        DbTest::TearDown();
    }

    void exec(const QString& sql, const QVariantList& values = {}) { rt::database().exec(sql, values); }
    QStringList column(const QString& sql, const QVariantList& values = {}) {
        QStringList out;
        for (const auto& r : rt::database().rows(sql, values)) out << r.value(0).toString();
        return out;
    }
    // A stored document: number, date, customer, name, subject.
    void addDocument(const QString& no, const QString& date, const QString& ctmno, const QString& name,
                     const QString& subject) {
        exec("INSERT INTO wk.faxbook (tradeno, datadate, ctmno, ctmname, mainsub) VALUES (?, ?, ?, ?, ?)",
             {no, date, ctmno, name, subject});
    }
    shipping::FaxbookWindow* openFaxbook() {
        QWidget* opened = rt::openWindow("faxbook", 3, 1);
        auto* w = opened ? opened->findChild<shipping::FaxbookWindow*>() : nullptr;
        EXPECT_TRUE(w);
        if (!w) return nullptr;
        // The window's own set of tables starts from the clock's date.
        rt::state()._xtoday = QDate(2024, 3, 5);
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return w;
    }
    // The date typed into the date field, which is left with Tab.
    static void leaveDate(shipping::FaxbookWindow* w, const QDate& date) {
        leave(w->edit("datadate"), rt::formatDate(date));
    }
    // Clicks a field, types `text` over what it holds and leaves it with Tab.
    static void leave(QLineEdit* e, const QString& text) {
        if (QApplication::activeWindow() != e->window()) {
            ASSERT_TRUE(activateWindowOf(e));
        }
        QTest::mouseClick(e, Qt::LeftButton, {}, e->rect().center());
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        type(e, text);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : e, Qt::Key_Tab);
        QCoreApplication::sendPostedEvents();
    }
};

}  // namespace zq::test
