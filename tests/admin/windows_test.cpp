// The administration windows opened through the window factory and driven
// as a user drives them: the maintenance window's structure update, "NEW",
// "ZAP", the samples and the "@" line with its change-log entry; the rights
// each window checks; the recheck and import windows, the import leaving out
// the records it would cut.
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "admin/autondx.h"
#include "admin/backup.h"
#include "admin/structure.h"
#include "admin/chkqty.h"
#include "admin/indatacg.h"
#include "admin/register.h"
#include "admin/repair.h"
#include "adminbed.h"
#include "framework/controls.h"
#include "framework/fields.h"
#include "framework/gendbc.h"
#include "framework/lookupfields.h"
#include "framework/pickgrid.h"
#include "platform/dbf/dbf.h"
#include "runtime/changelog.h"
#include "runtime/msgbox.h"
#include "widgettest.h"
#include "gridtyping.h"

namespace zq::test {
namespace {

// Every test starts from the rows laid down here: customers C1 and C2 in st.ctm and one line in
// tr.usermark. The counts of 2 and 1 in the tests below come from them, so a row added here
// changes those expectations.
class AdminWindows : public AdminBed {
protected:
    void SetUp() override {
        AdminBed::SetUp();
        // A skip in the base SetUp only returns from that function. Without this check the inserts
        // below would still run for a skipped test.
        if (IsSkipped()) return;
        // The windows must be registered before a test asks the factory for one by name.
        admin::registerWindows();
        d().exec("INSERT INTO " + d().dialect().qualified("st", "ctm") + " (ctmno, ctmname) VALUES ('C1', '甲'), ('C2', '乙')");
        d().exec("INSERT INTO " + d().dialect().qualified("tr", "usermark") + " (logno) VALUES ('ADMIN')");
    }
    template <class W>
    W* open(const char* name, int column, int row) {
        // The factory may hand back the wanted window itself or a widget that contains it, so both
        // are tried. The result is null when the factory opens nothing or no W is found, and
        // callers check for that.
        QWidget* w = rt::openWindow(QString::fromLatin1(name), column, row);
        return w ? (qobject_cast<W*>(w) ? qobject_cast<W*>(w) : w->findChild<W*>()) : nullptr;
    }
    // One subfolder of "safety" counts as one copy. A folder that does not exist yet gives an
    // empty list, so tests can count before the first copy is made.
    QStringList safetyCopies() { return QDir(path("safety")).entryList(QDir::Dirs | QDir::NoDotAndDotDot); }
    // Runs a button of the maintenance window with `text` typed.
    QPointer<admin::AutondxWindow> press(const QString& text, const char* button) {
        // A finished run may close and delete its window. The QPointer then turns null instead of
        // dangling, so callers test it before they use it.
        QPointer<admin::AutondxWindow> w = open<admin::AutondxWindow>("autondx", 8, 1);
        if (!w) return w;
        w->type(text);
        if (QString::fromLatin1(button) == u"sample") test::clickButton(w->sampleButton());
        else test::clickButton(w->panel()->findChild<QPushButton*>(QString::fromLatin1(button)));
        QCoreApplication::sendPostedEvents();  // the dialog follows its window
        // Deletions asked for with deleteLater wait for an event loop, which the test body does
        // not run. Naming the event type carries them out now, so the returned pointer already
        // tells whether the window is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return w;
    }
};

TEST_P(AdminWindows, StructureUpdateFromTheSafetyCopy) {
    // The answerer has to stand before the press: the update shows its messages before press
    // returns.
    MsgboxAnswerer answers;
    // What bak held before is erased; it then holds the databases as they were.
    QDir().mkpath(path("bak"));
    // The stray file is the proof of the erasing: had it survived, the exact folder listing
    // compared further down would contain old.txt.
    QFile stray(path("bak/old.txt"));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();
    const QPointer<admin::AutondxWindow> w = press("bak\\", "scmdbtn3");
    EXPECT_TRUE(!w || !w->window()->isVisible());  // done: the window closed
    EXPECT_EQ(answers.texts().last(), "資料結構更新完成");
    EXPECT_EQ(rows("st.ctm"), 2);
    EXPECT_EQ(rows("tr.usermark"), 1);
    ASSERT_EQ(safetyCopies().size(), 1);
    // entryList returns the names sorted, so the expected ones are sorted as well. Equality shows
    // both that no database file is missing and that nothing else is left in the folder.
    QStringList databases = admin::copyFileNames();
    databases.sort();
    EXPECT_EQ(QDir(path("bak")).entryList(QDir::Files, QDir::Name), databases);
    EXPECT_TRUE(admin::checkCopy(path("bak"), path("tmp")).isEmpty());
    // The row counts above come from the live database. This opens the copied file itself and
    // finds the two customers there too.
    fw::CopyReader st(path("bak/st.db"), "st", path("tmp"));
    ASSERT_TRUE(st.db);
    EXPECT_EQ(st.db->scalar("SELECT COUNT(*) FROM st.ctm").toInt(), 2);
}

TEST_P(AdminWindows, CancelledUpdateLeavesTheDatabasesAsTheyWere) {
    QPointer<admin::AutondxWindow> w = open<admin::AutondxWindow>("autondx", 8, 1);
    ASSERT_TRUE(w);
    // The cancel button is enabled while an update runs and disabled before and after it, as the
    // last line of this test checks again.
    EXPECT_FALSE(w->cancelButton()->isEnabled());
    // A click on a disabled button does nothing. If activating the window later flushed the event
    // queue, the queued click would arrive before the update had enabled the button and be lost,
    // and the update would run to its end.
    ASSERT_TRUE(test::activateWindowOf(w));  // in front before the queued click: nothing runs it early
    // The click waits in the queue for the first table's progress.
    QMetaObject::invokeMethod(w->cancelButton(), "click", Qt::QueuedConnection);
    MsgboxAnswerer answers;
    w->type("NEW");
    // "NEW" asks before it starts. The Yes lets the run begin, so that the cancelling stops it and
    // not the answer.
    answers.queue(IdYes);
    test::clickButton(w->panel()->scmdbtn3());
    EXPECT_EQ(answers.texts().last(), "資料結構更新已取消,資料未變動");
    EXPECT_EQ(rows("st.ctm"), 2);
    // A cancelled run leaves its window open and usable, unlike a completed one, which closes it.
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->panel()->scmdbtn3()->isEnabled());
    EXPECT_FALSE(w->cancelButton()->isEnabled());
}

TEST_P(AdminWindows, NewAndZapAskFirstAndKeepASafetyCopy) {
    // The cases share one program folder, so "copies" is a running total: 0 and 0 after the two
    // refusals, then 1. The case answered with Yes stands last because it empties st.ctm, and the
    // cases before it expect 2 customers.
    struct Case {
        const char* text;
        const char* button;
        int answer;
        qint64 ctm;   // customers afterwards
        int copies;   // safety copies afterwards
    } cases[] = {
        {"NEW", "scmdbtn3", IdNo, 2, 0},
        {"ZAP", "scmdbtn1", IdNo, 2, 0},
        {"NEW", "scmdbtn3", IdYes, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.answer == IdYes ? " yes" : " no"));
        MsgboxAnswerer answers{c.answer};
        press(QString::fromLatin1(c.text), c.button);
        EXPECT_EQ(rows("st.ctm"), c.ctm);
        EXPECT_EQ(int(safetyCopies().size()), c.copies);
        // The next case must start with no window open, since a run is refused while another
        // window is in use.
        for (QWidget* w : rt::openWindows()) w->close();
    }
    // "NEW" has left the table empty. Without a fresh row the count of 0 after "ZAP" would hold
    // even if nothing had been cleared.
    d().exec("INSERT INTO " + d().dialect().qualified("st", "ctm") + " (ctmno) VALUES ('C3')");
    MsgboxAnswerer answers{IdYes};
    press("ZAP", "scmdbtn1");
    EXPECT_EQ(rows("st.ctm"), 0);
    EXPECT_EQ(answers.texts().last(), "資料索引完成");
    // One copy from "NEW" and one more from "ZAP" make 2: a later run adds its copy and keeps the
    // earlier one.
    EXPECT_EQ(safetyCopies().size(), 2);
}

TEST_P(AdminWindows, RefusedWhileAnotherWindowOrWorkstationIsIn) {
    for (const char* button : {"scmdbtn1", "scmdbtn3"}) {
        SCOPED_TRACE(button);
        // Any registered window would serve here; the recheck window simply stands open while the
        // maintenance window is asked to run.
        QWidget* other = rt::openWindow("chkqty", 8, 5);
        ASSERT_TRUE(other);
        MsgboxAnswerer answers;  // refused before any question
        press("ZAP", button);
        EXPECT_EQ(answers.texts().last(), "本系統目前有使用使用中,請使用者離線後,再執行");
        for (QWidget* w : rt::openWindows()) w->close();
    }
    // All windows are closed by now, so this second connection to the same database is the one
    // thing left that can cause the refusal. It plays the other workstation and must stay alive
    // until the press is over.
    auto peer = db::Database::open(rt::connectionOptions(program));
    MsgboxAnswerer answers;
    press("bak\\", "scmdbtn3");
    EXPECT_EQ(answers.texts().last(), "本系統目前有使用使用中,請使用者離線後,再執行");
    EXPECT_EQ(rows("st.ctm"), 2);
    // The refusal comes before any work, so not even a safety copy has been made.
    EXPECT_TRUE(safetyCopies().isEmpty());
}

TEST_P(AdminWindows, SamplesAndTypedFoldersMustHoldEveryTable) {
    // Yes is given to whatever is asked, so the run stops because of the incomplete source and not
    // because of an answer.
    MsgboxAnswerer answers{IdYes};
    press("", "sample");
    // The names of the missing tables follow this text, so only its beginning is compared.
    EXPECT_TRUE(answers.texts().last().startsWith("複製來源缺少資料表,未作任何更新:")) << answers.texts().last().toStdString();
    EXPECT_EQ(rows("st.ctm"), 2);
    for (QWidget* w : rt::openWindows()) w->close();
    press("somewhere", "scmdbtn3");  // a folder without the databases
    EXPECT_TRUE(answers.texts().last().startsWith("複製來源缺少資料表,未作任何更新:"));
    EXPECT_EQ(rows("st.ctm"), 2);
}

TEST_P(AdminWindows, CommandLineForAdministratorsWithTheChangeLog) {
    // The change log must exist before its entries are counted, as the count is the base for the
    // comparisons below.
    ASSERT_TRUE(rt::ensureChangeLog());
    const QString file = path("prg/ADDR.DBF");
    {
        // The writer lives in a block of its own, so it is gone before the file is opened again to
        // damage the header.
        dbf::Writer w;
        ASSERT_TRUE(w.create(file, {db::FieldDef{"addr", db::FieldType::C, 20, 0}}));
        ASSERT_TRUE(w.append({"台北"}));
        ASSERT_TRUE(w.commit());
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Bytes 4 to 7 of a DBF header hold the number of records, low byte first. 07 00 00 00 claims
    // seven records where the file has one.
    f.seek(4);
    f.write(QByteArray("\x07\x00\x00\x00", 4));
    f.close();
    const long long logged = rt::changeLogCount();
    setSetting(u'1', 40, "1");
    // This right belongs to (8, 3), while press opens the window at (8, 1). The window therefore
    // still opens, and it is the command that is refused. The string differs from the one used
    // further down in its first character alone.
    rt::state().ur(8, 3) = "0111111111";
    {
        MsgboxAnswerer answers;
        press("@fixtable('prg/ADDR.DBF')", "scmdbtn1");
        EXPECT_EQ(answers.texts().last(), "使用權限不足,不可使用此功能");
        // A refused command leaves no entry in the change log.
        EXPECT_EQ(rt::changeLogCount(), logged);
    }
    rt::state().ur(8, 3) = "1111111111";
    MsgboxAnswerer answers;
    QPointer<admin::AutondxWindow> w = press("@fixtable('prg/ADDR.DBF')", "scmdbtn1");
    ASSERT_TRUE(w && w->window()->isVisible());  // the window stays for the next command
    EXPECT_EQ(answers.texts().last(), "完成fixtable('prg/ADDR.DBF')指令,請繼續<@QUIT結束>");
    dbf::Reader r;
    ASSERT_TRUE(r.open(file)) << r.errorString().toStdString();
    // The header said seven; the repair has set it back to the one record that is really there.
    EXPECT_EQ(r.recordCount(), 1);
    EXPECT_EQ(rt::changeLogCount(), logged + 1);
    // Outside the allowed folders nothing is touched.
    w->type("@ufixdbf('/etc/passwd')");
    test::clickButton(w->panel()->scmdbtn1());
    EXPECT_TRUE(answers.texts().last().startsWith("指令執行有誤:")) << answers.texts().last().toStdString();
}

TEST_P(AdminWindows, EachWindowChecksItsOwnRight) {
    setSetting(u'1', 40, "1");
    // The column and row that open a window are also the place of its right, so the same pair is
    // used for both calls.
    for (const auto& [name, column, row] : std::initializer_list<std::tuple<const char*, int, int>>{
             {"autondx", 8, 1}, {"chkqty", 8, 5}, {"indatacg", 8, 7}, {"pbackup", 8, 9}, {"preduce", 8, 10}}) {
        SCOPED_TRACE(name);
        rt::state().ur(column, row) = "0111111111";
        MsgboxAnswerer answers;
        // A refusal shows in two ways: the factory returns null and the user sees exactly one
        // message.
        EXPECT_EQ(rt::openWindow(QString::fromLatin1(name), column, row), nullptr);
        EXPECT_EQ(answers.texts(), QStringList{"使用權限不足,不可使用此功能"});
        rt::state().ur(column, row) = "1111111111";
        QWidget* w = rt::openWindow(QString::fromLatin1(name), column, row);
        EXPECT_NE(w, nullptr);
        if (w) w->close();
    }
    // The structure update of the start-up needs the administrator.
    rt::state().ur(8, 3) = "0111111111";
    MsgboxAnswerer answers;
    EXPECT_FALSE(admin::startupStructureUpdate());
    EXPECT_EQ(answers.texts(), QStringList{"使用權限不足,不可使用此功能"});
}

// The restore window run from its default folders: the data come back, the
// user is told to enter again, and the window and the program stay; a second
// run on the restored databases goes through as well.
TEST_P(AdminWindows, RestoreLeavesTheWindowOpenAndTheProgramRunning) {
    int ended = 0;
    // The real end-of-program action is kept and replaced by a counter, so a restore that tried to
    // end the program would show up as a number instead of stopping the test run. It is put back
    // at the end because the counter refers to a local variable.
    const auto end = admin::programEnd();
    admin::programEnd() = [&] { ++ended; };
    {
        QDir().mkpath(path("bak"));
        // This answerer ends with its block, so the messages of the backup do not mix with those
        // of the restore, which are compared as a complete list.
        MsgboxAnswerer quiet;
        ASSERT_TRUE(admin::backupData(d(), "data", "bak")) << quiet.texts().join(u'\n').toStdString();
    }
    auto* w = open<admin::BackupWindow>("preduce", 8, 10);
    ASSERT_TRUE(w);
    // The added customer is not in the backup, so the count goes from 3 to 2 if the restore really
    // replaces the data. The second round inserts through the same connection object, which shows
    // that it still works after a restore.
    for (const char* added : {"C3", "C4"}) {
        SCOPED_TRACE(added);
        d().exec("INSERT INTO " + d().dialect().qualified("st", "ctm") + " (ctmno, ctmname) VALUES (?, '丙')",
                 {QString::fromLatin1(added)});
        MsgboxAnswerer answers{IdYes};
        QTest::mouseClick(w->findChild<QPushButton*>("sure"), Qt::LeftButton);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(answers.texts(),
                  (QStringList{"請確定其他人員已離開系統，以免造成資料的流失", "資料庫還原成功，請重新進入系統"}));
        EXPECT_EQ(rows("st.ctm"), 2);
        EXPECT_TRUE(w->window()->isVisible());
        EXPECT_EQ(ended, 0);
    }
    admin::programEnd() = end;
}

// Clicks a field, types `text` over what it holds and leaves it with Tab.
static void typeOver(QWidget* field, const QString& text) {
    // The keys go to whichever widget has the focus, since a click on a compound field may hand
    // the focus to the box inside it. The first key replaces the selected text; an empty `text`
    // would therefore leave the old content in place.
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCoreApplication::sendPostedEvents();
}

TEST_P(AdminWindows, RecheckAndImportWindows) {
    // The order line starts with a wrong shipped quantity of 9. The two trade lines below add up
    // to 3.5 + 2.25 = 5.75, which the recheck must write in its place.
    d().exec("INSERT INTO " + d().dialect().qualified("st", "sitem") +
             " (salcno, goodno, shipdate, shipqty) VALUES ('S1', 'G1', '2026-01-02', 9)");
    d().exec("INSERT INTO " + d().dialect().qualified("tr", "iitem") +
             " (salcno, goodno, shipdate, tradeqty) VALUES ('S1', 'G1', '2026-01-02', 3.5), ('S1', 'G1', '2026-01-02', 2.25)");
    // The order the range is typed with, on file for its lookup.
    d().exec("INSERT INTO " + d().dialect().qualified("st", "salc") + " (salcno) VALUES ('S1')");
    auto* chk = open<admin::ChkqtyWindow>("chkqty", 8, 5);
    ASSERT_TRUE(chk);
    // The keys are sent to the focus widget, and there is none to rely on until the window is
    // active.
    chk->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(chk->window()));
    typeOver(chk->range()->xbeginno(), "S1");
    typeOver(chk->range()->xendno(), "S1");
    {
        MsgboxAnswerer answers;
        QTest::mouseClick(chk->findChild<QPushButton*>("sure"), Qt::LeftButton);
        EXPECT_EQ(answers.texts().last(), "資料已存檔完成");
    }
    // 3.5, 2.25 and 5.75 are exact in binary, so the doubles can be compared without a tolerance.
    EXPECT_EQ(d().scalar("SELECT CAST(shipqty AS DOUBLE PRECISION) FROM " + d().dialect().qualified("st", "sitem")).toDouble(), 5.75);

    const QString file = path("tmp/CTM.DBF");
    dbf::Writer w;
    // The file carries the key column alone. Its single record C9 brings the customers from 2 to
    // 3.
    ASSERT_TRUE(w.create(file, {db::FieldDef{"ctmno", db::FieldType::C, 10, 0}}));
    ASSERT_TRUE(w.append({"C9"}));
    ASSERT_TRUE(w.commit());
    auto* imp = open<admin::IndatacgWindow>("indatacg", 8, 7);
    ASSERT_TRUE(imp);
    imp->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(imp->window()));
    // The kind of file is chosen under its caption.
    const QList<QLabel*> labels = imp->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                            [](QLabel* l) { return l->isVisible() && l->text() == "匯入基本資料檔案類別"; }));
    typeOver(imp->file()->text1(), file);
    MsgboxAnswerer answers;
    QTest::mouseClick(imp->findChild<QPushButton*>("sure"), Qt::LeftButton);
    EXPECT_EQ(answers.texts().last(), "匯入存檔成功!");
    EXPECT_EQ(rows("st.ctm"), 3);
}

// The import typed and clicked as a user does: a key one byte too long for
// ctmno C(10) whose first 10 bytes are a customer on file, a blank key and
// a name that is no Big5 are left out and listed; the good record goes in,
// the customer on file stays as it was.
TEST_P(AdminWindows, ImportLeavesOutRecordsItWouldCutAndListsThem) {
    d().exec("INSERT INTO " + d().dialect().qualified("st", "ctm") + " (ctmno, ctmname) VALUES ('EXIST00001', '原客戶')");
    const QString file = path("tmp/CTM.DBF");
    {
        dbf::Writer w;
        // The key column is 12 wide here, wider than the 10 of the table, or the file could not
        // hold the 11-byte key at all.
        ASSERT_TRUE(w.create(file, {db::FieldDef{"ctmno", db::FieldType::C, 12, 0},
                                    db::FieldDef{"ctmname", db::FieldType::C, 20, 0}}));
        for (const char* key : {"EXIST00001X", "", "C3", "C4"}) ASSERT_TRUE(w.append({key, "好客戶"}));
        ASSERT_TRUE(w.commit());
    }
    {
        // Record 3's name becomes a lead byte with a trail no Big5 character has.
        dbf::Reader r;
        ASSERT_TRUE(r.open(file));
        // Skipping the header and two whole records leads to the third record. With its deletion
        // mark a record is 1 + 12 + 20 = 33 bytes long, so 66 bytes are skipped before the field's
        // own offset is added.
        const qint64 at = r.headerLength() + 2 * r.recordLength() + r.fields()[r.fieldIndex(u"ctmname")].offset;
        r.close();
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(at);
        // A4 is a Big5 lead byte, but trail bytes run from 40 to 7E and from A1 to FE, and 7F lies
        // between them. Two bytes are overwritten, so the length of the record and the fields
        // beside it stay as they were.
        f.write(QByteArray("\xA4\x7F", 2));
    }
    auto* imp = open<admin::IndatacgWindow>("indatacg", 8, 7);
    ASSERT_TRUE(imp);
    imp->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(imp->window()));
    MsgboxAnswerer answers;
    // The box is not left with Tab here. The click on the button has to be enough for the typed
    // file name to be taken.
    QTest::mouseClick(imp->file()->text1(), Qt::LeftButton);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), file);
    QTest::mouseClick(imp->findChild<QPushButton*>("sure"), Qt::LeftButton);
    // The whole list is compared, so the left-out records must come in one message, in file order
    // and numbered from 1, between the waiting and the success message.
    EXPECT_EQ(answers.texts(), (QStringList{"處理中,請稍待",
                                            "匯入檔案內下列資料未匯入:\n"
                                            "第 1 筆的 CTMNO 超過 10 位元組:EXIST00001X\n"
                                            "第 2 筆的 CTMNO 空白\n"
                                            "第 3 筆的欄位 CTMNAME 有無法以 Big5 讀出的文字",
                                            "匯入存檔成功!"}));
    QStringList ctm;
    for (const auto& r : d().rows("SELECT ctmno, ctmname FROM " + d().dialect().qualified("st", "ctm") + " ORDER BY ctmno"))
        ctm << r.value(0).toString() + "|" + r.value(1).toString();
    // C3 is missing because its name was damaged, and EXIST00001 keeps its old name, which a
    // shortened key would have overwritten.
    EXPECT_EQ(ctm, (QStringList{"C1|甲", "C2|乙", "C4|好客戶", "EXIST00001|原客戶"}));
}

TEST_P(AdminWindows, RepairLinesNeverWriteThroughALinkNorOnAFileOfAnotherKind) {
    // The temporary folder lies outside the program folder here.
    const QString temp = m_dir.filePath("temp");
    QDir().mkpath(temp);
    rt::state()._xtemppath = temp + "/";
    // A file that cannot be opened gives the same empty array as an empty file, so the loop below
    // rejects an empty result before it compares anything.
    auto bytes = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    auto write = [](const QString& file, const QByteArray& b) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b);
    };
    // A table of three records whose header counts nine.
    auto damagedTable = [&](const QString& file) {
        dbf::Writer w;
        ASSERT_TRUE(w.create(file, {db::FieldDef{"addr", db::FieldType::C, 200, 0}}));
        for (const char* a : {"台北", "台中", "高雄"}) ASSERT_TRUE(w.append({QString::fromUtf8(a)}));
        ASSERT_TRUE(w.commit());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(4);
        f.write(QByteArray("\x09\x00\x00\x00", 4));
    };
    // A memo file of 6,400 bytes, blocks of 64, its next free block wrong.
    auto damagedMemo = [&](const QString& file) {
        // An FPT header holds the next free block in bytes 0 to 3 and the block size in bytes 6
        // and 7, high byte first. 6,400 bytes at 64 make 100 blocks, so a next free block of 7
        // points into the file instead of to its end.
        QByteArray memo(6400, '\0');
        memo[7] = 64;
        memo[3] = 7;
        write(file, memo);
    };
    auto link = [](const QString& to, const QString& at) { ASSERT_TRUE(QFile::link(to, at)); };
    const QString prg = path("prg");
    const QString viaLink = "不可經由連結修復檔案:";
    const QString offProgram = "不可修復程式資料夾以外的檔案:";
    const QString notTable = "不是可修復的表格檔:";
    const QString notMemo = "不是可修復的備註檔:";
    // The cases run in order and build on each other: those with an empty `make` use a file or
    // link left by an earlier one. For a link, `file` names its target, since that is where a
    // write through the link would land.
    struct Case {
        const char* name;
        QString typed;
        std::function<void()> make;
        QString file;     // the file the line would change
        QString refusal;  // empty: the line is done
    } cases[] = {
        {"a link to a table in the temporary folder", "@ufixdbf('prg/LINKIN.DBF')",
         [&] { damagedTable(temp + "/T.DBF"); link(temp + "/T.DBF", prg + "/LINKIN.DBF"); }, temp + "/T.DBF", viaLink},
        {"a link to a table in the scripts' folder", "@ufixdbf('prg/LINK2.DBF')",
         [&] { damagedTable(prg + "/REAL.DBF"); link(prg + "/REAL.DBF", prg + "/LINK2.DBF"); }, prg + "/REAL.DBF", viaLink},
        {"fixtable through a link", "@fixtable('prg/LINKIN.DBF')", [] {}, temp + "/T.DBF", viaLink},
        {"ufixfpt through a link", "@ufixfpt('prg/LINK.FPT')",
         [&] { damagedMemo(temp + "/M.FPT"); link(temp + "/M.FPT", prg + "/LINK.FPT"); }, temp + "/M.FPT", viaLink},
        {"a folder link to the temporary folder", "@ufixdbf('prg/out/U.DBF')",
         [&] { damagedTable(temp + "/U.DBF"); link(temp, prg + "/out"); }, temp + "/U.DBF", offProgram},
        {"a table in the temporary folder", "@ufixdbf('" + temp + "/U.DBF')", [] {}, temp + "/U.DBF", offProgram},
        {"ufixfpt on a table", "@ufixfpt('prg/W.DBF')", [&] { damagedTable(prg + "/W.DBF"); }, prg + "/W.DBF", notMemo},
        {"ufixfpt on a table named as a memo file", "@ufixfpt('prg/X.FPT')",
         [&] { damagedTable(prg + "/X.DBF"); QFile::rename(prg + "/X.DBF", prg + "/X.FPT"); }, prg + "/X.FPT", notMemo},
        {"ufixdbf on a text file", "@ufixdbf('prg/NOTE.DBF')", [&] { write(prg + "/NOTE.DBF", QByteArray(200, 'a')); },
         prg + "/NOTE.DBF", notTable},
        {"ufixdbf on a memo file", "@ufixdbf('prg/Y.DBF')", [&] { damagedMemo(prg + "/Y.DBF"); }, prg + "/Y.DBF", notTable},
        {"a table of the scripts' folder", "@ufixdbf('prg/GOOD.DBF')", [&] { damagedTable(prg + "/GOOD.DBF"); },
         prg + "/GOOD.DBF", ""},
        {"a memo file of the scripts' folder", "@ufixfpt('prg/GOOD.FPT')", [&] { damagedMemo(prg + "/GOOD.FPT"); },
         prg + "/GOOD.FPT", ""},
    };
    // The safety copies beside the files.
    auto copies = [&] {
        // Both folders are searched, because a copy could be placed beside the link or beside its
        // target.
        QStringList out;
        for (const QString& folder : {prg, temp})
            for (const QString& name : QDir(folder).entryList({"*.FIX*"}, QDir::Files)) out << name;
        return out.join(u' ').toStdString();
    };
    QPointer<admin::AutondxWindow> w = open<admin::AutondxWindow>("autondx", 8, 1);
    ASSERT_TRUE(w);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w->window()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is built just before its own line is typed, and its bytes and the list of
        // copies are taken after that, so the comparison sees what the line did and nothing else.
        c.make();
        const QByteArray before = bytes(c.file);
        // Without this check a file that was never made would compare as unchanged, and a refusal
        // would seem proved.
        ASSERT_FALSE(before.isEmpty());
        const std::string copiesBefore = copies();
        MsgboxAnswerer answers;
        QTest::mouseClick(w->panel()->getkey1()->text1(), Qt::LeftButton);
        // One window serves all cases, so the command of the case before may still be in the box
        // and is replaced.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), c.typed);
        QTest::mouseClick(w->panel()->scmdbtn1(), Qt::LeftButton);
        ASSERT_FALSE(answers.texts().isEmpty());
        const QString shown = answers.texts().last();
        if (c.refusal.isEmpty()) {
            // The message repeats the command without its leading "@", which mid(1) takes off.
            EXPECT_EQ(shown, "完成" + c.typed.mid(1) + "指令,請繼續<@QUIT結束>");
            EXPECT_TRUE(bytes(c.file) != before) << "not mended";
            EXPECT_NE(copies(), copiesBefore);  // a safety copy more
        } else {
            // Every failed command starts with the same words. The second condition makes sure
            // that it failed for the expected reason.
            EXPECT_TRUE(shown.startsWith("指令執行有誤:") && shown.contains(c.refusal)) << shown.toStdString();
            EXPECT_TRUE(bytes(c.file) == before) << "written";
            // A refused line must not even leave a safety copy behind.
            EXPECT_EQ(copies(), copiesBefore);
        }
    }
}

ZQ_ENGINES(AdminWindows);

}  // namespace
}  // namespace zq::test
