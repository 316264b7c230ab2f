// Failing writes of the table button: a refused lock write stops the touch, a
// refused release is reported and retried, a change of table that fails
// half-way leaves everything as it was. The failures come from triggers
// on both engines. Also the second screen's viewer start.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QTest>

#include "touchbed.h"
#include "touch/touchsql.h"

namespace zq::test {
namespace {

using namespace zq::touch;

// Sets up table A1 with its button and uses triggers to make chosen writes of tstable fail inside
// the database, so the touch code meets a real error from the engine.
class TableFailures : public TouchBed {
protected:
    void SetUp() override {
        TouchBed::SetUp();
        if (!m_db) return;
        table(1, "A1");
        b = screen->add(1, "A1");
        // Started here so that a test can tell a touch that leaves the timer stopped from one that
        // does not.
        screen->timer1()->start();
    }
    // Makes updates of tstable that set `column` where `when` holds fail.
    void refuse(const QString& name, const QString& column, const QString& when) {
        // PostgreSQL needs a function for the trigger to call, replaced in place if an earlier
        // refuse made it; SQLite takes the body in the trigger. The condition goes into either
        // statement as written, so it must be valid SQL for both.
        if (isPg()) {
            m_db->exec("CREATE OR REPLACE FUNCTION st.refuse() RETURNS trigger LANGUAGE plpgsql AS "
                       "$$ BEGIN RAISE EXCEPTION 'refused'; END $$");
            m_db->exec(QString("CREATE TRIGGER %1 BEFORE UPDATE OF %2 ON st.tstable FOR EACH ROW WHEN (%3) "
                               "EXECUTE FUNCTION st.refuse()").arg(name, column, when));
        } else {
            m_db->exec(QString("CREATE TRIGGER st.%1 BEFORE UPDATE OF %2 ON tstable WHEN %3 "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END").arg(name, column, when));
        }
    }
    void allow(const QString& name) {
        m_db->exec(isPg() ? QString("DROP TRIGGER %1 ON st.tstable").arg(name) : QString("DROP TRIGGER st.%1").arg(name));
    }
    TableBtn* b = nullptr;
};

// Only a write that sets the mark to 1 is refused. The touch must end with one message, no order
// opened and the timer stopped.
TEST_P(TableFailures, FailedLockWriteStopsTheTouch) {
    refuse("refuse1", "opmark", "NEW.opmark = 1");
    MsgboxAnswerer answers;
    tap(b->execbtn());
    EXPECT_EQ(answers.texts(), QStringList{"無法建立通道,請重新進入系統"});
    EXPECT_TRUE(screen->orders.empty());
    EXPECT_FALSE(screen->timer1()->isActive());
}

TEST_P(TableFailures, FailedReleaseIsReportedAndRetried) {
    refuse("refuse0", "opmark", "NEW.opmark = 0");
    MsgboxAnswerer answers{IdRetry};
    // The trigger goes while the message is being answered, so the retry that follows succeeds; a
    // second message would mean it did not.
    answers.onAnswer = [&](const MsgboxRecord& m) {
        if (m.kind == u'R') allow("refuse0");
    };
    tap(b->execbtn());
    EXPECT_EQ(answers.texts(), QStringList{"本桌的點餐鎖定無法解除,請重試"});
    EXPECT_EQ(screen->orders.size(), 1u);
    EXPECT_EQ(field("opmark", "A1"), "0");
    EXPECT_TRUE(screen->timer1()->isActive());
}

TEST_P(TableFailures, ChangeOfTableIsOneTransaction) {
    table(2, "A2");
    TableBtn* to = screen->add(2, "A2");
    m_db->exec("UPDATE " + t("tstable") + " SET nowcond = '用餐中', intime = '11:00' WHERE tableno = 'A1'");
    b->tbnowcond()->setText("用餐中");
    m_db->exec("INSERT INTO " + t("toutp") + " (tradeno, deskno) VALUES ('O1', 'A1')");
    // Fires only for a statement that sets intime on A2's row, so writes of other columns alone
    // still pass and the change fails part-way.
    refuse("refusenew", "intime", "NEW.tableno = 'A2'");
    MsgboxAnswerer answers{IdYes};
    screen->pcmdtype = 3;
    tap(b->execbtn());
    tap(to->execbtn());
    EXPECT_EQ(answers.texts(), (QStringList{"確定換桌至A2?", "無法建立通道,請重新進入系統"}));
    EXPECT_EQ(m_db->scalar("SELECT deskno FROM " + t("toutp")).toString(), "A1");
    EXPECT_EQ(field("nowcond", "A1") + field("intime", "A1"), "用餐中11:00");
}

TEST_P(TableFailures, SecondScreenViewerStartedWhenItHasEnded) {
    setMark(u'3', 91, "2");
    const QString marker = m_dir.filePath("viewer.ran");
    const QString viewer = m_dir.filePath("viewer.sh");
    QFile script(viewer);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QString("#!/bin/sh\necho ran >> '%1'\n").arg(marker).toUtf8());
    // Closed before it is run: Linux refuses to execute a file still open for writing.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    screen->screen2Viewer = {viewer};
    MsgboxAnswerer answers;
    tap(b->execbtn());
    EXPECT_EQ(answers.count(), 0) << answers.texts().join("/").toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(marker); }, 20000));
    EXPECT_EQ(m_db->scalar("SELECT autoexit FROM " + t("scr2_data")).toInt(), 1);
    EXPECT_EQ(m_db->scalar("SELECT COUNT(*) FROM " + t("scr2_data")).toInt(), 1);
    // Running (Autoexit 1): not started again; after it ended (-1): started.
    QFile::remove(marker);
    // A start here would append a second line to the marker, which must hold exactly one at the
    // end.
    tap(b->execbtn());
    // The 5 is planted so that the zero checked below proves the next tap wrote the amount afresh.
    m_db->exec("UPDATE " + t("scr2_data") + " SET autoexit = -1, tamount = 5");
    tap(b->execbtn());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(marker); }, 20000));
    QFile ran(marker);
    ASSERT_TRUE(ran.open(QIODevice::ReadOnly));
    EXPECT_EQ(ran.readAll(), "ran\n");
    EXPECT_TRUE(number(m_db->scalar("SELECT tamount FROM " + t("scr2_data"))).isZero());
    // A viewer not given by an absolute path is not started.
    screen->screen2Viewer = {"viewer.sh"};
    // Without the -1 the tap would take the viewer for running and never try the name.
    m_db->exec("UPDATE " + t("scr2_data") + " SET autoexit = -1");
    tap(b->execbtn());
    EXPECT_EQ(answers.texts(), QStringList{"第二螢幕程式無法啟動:viewer.sh"});
}

ZQ_ENGINES(TableFailures);

}  // namespace
}  // namespace zq::test
