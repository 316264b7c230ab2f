// The fax and e-mail book driven as a user drives it, on both engines:
// numbering from the date, save, edit and delete, the customer fill, the
// attachment pick and the mail hand-off to a stand-in mail client.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

#include <stdexcept>

#include "faxbed.h"
#include "framework/controls.h"
#include "framework/lookupfields.h"
#include "runtime/state.h"
#include "gridtyping.h"

namespace zq {
namespace {

using shipping::FaxbookWindow;
using test::press;
using test::type;

class FaxbookTest : public test::FaxBed {
protected:
    // The typed subject, Save, and the question after it answered No.
    void saveNew(FaxbookWindow* w, MsgboxAnswerer& answers, const QString& subject, bool saves = true) {
        leave(w->edit("mainsub"), subject);
        if (saves) answers.queue(IdNo);
        press(w, "savebtn");
    }
    QStringList numbers() { return column("SELECT tradeno FROM wk.faxbook ORDER BY tradeno"); }
    QStringList counters() { return column("SELECT seqno FROM tr.fseqno ORDER BY seqno"); }
    QString stored(const QString& no, const QString& field) {
        return rt::database().scalar(QStringLiteral("SELECT %1 FROM wk.faxbook WHERE tradeno = ?").arg(field), {no}).toString();
    }
};

// ---- Numbering ----

TEST_P(FaxbookTest, NumbersByTheCalendarDateAndItsSerial) {
    const struct {
        const char* what;
        const char* setting31;
        QDate date;
        QStringList stored;  // fseqno before
        const char* number;  // previewed and saved; empty: refused
        const char* message;
    } cases[] = {
        {"first of its date", "1", {2024, 3, 5}, {}, "2024030501", ""},
        {"ROC-year setting: still the calendar year", "0", {2024, 3, 5}, {}, "2024030501", ""},
        {"after 01 to 03; other dates do not count", "1", {2024, 3, 5},
         {"2024030502", "2024030501", "2024030503", "2024030499", "2024030601"}, "2024030504", ""},
        {"ROC-year setting after 07", "0", {2024, 3, 5}, {"2024030507"}, "2024030508", ""},
        {"serial 99 used: refused, never wrapped", "1", {2024, 3, 5}, {"2024030599"}, "", "編號已滿"},
        {"no date: refused", "1", {}, {}, "", "傳真日期未輸入"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::setSetting(u'1', 31, QString::fromLatin1(c.setting31));
        exec("DELETE FROM tr.fseqno");
        exec("DELETE FROM wk.faxbook");
        for (const QString& n : c.stored) exec("INSERT INTO tr.fseqno (seqno) VALUES (?)", {n});
        const QStringList before = counters();
        MsgboxAnswerer answers;
        if (!c.date.isValid()) answers.queue(IdCancel);  // "X傳真日期未輸入": go on without a date
        auto* w = openFaxbook();
        ASSERT_TRUE(w);
        press(w, "newbtn");
        EXPECT_EQ(w->table().value("datadate").toDate(), rt::state()._xtoday);
        EXPECT_FALSE(w->key()->isEnabled());
        leaveDate(w, c.date);
        EXPECT_EQ(w->key()->text1()->text(), QString::fromLatin1(c.number));
        EXPECT_EQ(counters(), before);  // the preview takes nothing
        saveNew(w, answers, "Offer", *c.number);
        if (*c.number) {
            EXPECT_EQ(numbers(), QStringList{c.number});
            EXPECT_TRUE(counters().contains(c.number));
            EXPECT_EQ(answers.texts(), QStringList{"存檔完畢!是否繼續"});
            EXPECT_EQ(w->pcondflag(), fw::ModeBrowse);
        } else {
            EXPECT_TRUE(numbers().isEmpty()) << answers.texts().join(QChar(u'|')).toStdString();
            EXPECT_EQ(counters(), before);
            EXPECT_TRUE(answers.texts().join('|').contains(QString::fromUtf8(c.message)))
                << answers.texts().join('|').toStdString();
            EXPECT_EQ(w->pcondflag(), fw::ModeNew);  // the entries are kept
            EXPECT_EQ(w->edit("mainsub")->text(), "Offer");
            press(w, "abortbtn");
        }
        ASSERT_TRUE(w->close());
    }
}

// A blank date left with OK stays in the date field; in edit mode leaving
// the date draws nothing and the number is kept when the date changes.
TEST_P(FaxbookTest, DateLeftOnlyPreviewsANewDocument) {
    MsgboxAnswerer answers{IdOk};
    auto* w = openFaxbook();
    ASSERT_TRUE(w);
    press(w, "newbtn");
    leaveDate(w, QDate());
    EXPECT_EQ(answers.texts(), QStringList{"傳真日期未輸入"});
    EXPECT_EQ(answers.last().kind, u'X');
    EXPECT_TRUE(w->key()->text1()->text().isEmpty());
    // OK keeps the focus in the date field, which, entered empty, takes the program date.
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->edit("datadate")->hasFocus());
    EXPECT_EQ(w->table().value("datadate").toDate(), rt::state()._xtoday);
    QTest::keyClick(w->edit("datadate"), Qt::Key_Tab);
    EXPECT_EQ(w->key()->text1()->text(), "2024030501");
    saveNew(w, answers, "First");

    press(w, "editbtn");
    EXPECT_TRUE(w->key()->isEnabled());
    leaveDate(w, QDate(2024, 4, 1));
    EXPECT_EQ(w->key()->text1()->text(), "2024030501");
    answers.queue(IdNo);
    press(w, "savebtn");
    EXPECT_EQ(numbers(), QStringList{"2024030501"});
    EXPECT_EQ(stored("2024030501", "datadate"), "2024-04-01");
    EXPECT_EQ(counters(), QStringList{"2024030501"});
}

// The number is taken in its own transaction before the save's: a save that
// fails keeps it used, and the next try draws the following serial.
TEST_P(FaxbookTest, AFailedSaveKeepsItsNumberUsed) {
    MsgboxAnswerer answers;
    auto* w = openFaxbook();
    ASSERT_TRUE(w);
    press(w, "newbtn");
    leaveDate(w, rt::state()._xtoday);
    w->cmd()->inSaveHook = [] { throw std::runtime_error("write refused"); };
    saveNew(w, answers, "Offer", false);
    EXPECT_TRUE(answers.texts().value(0).startsWith("存檔不成功")) << answers.texts().join('|').toStdString();
    EXPECT_TRUE(numbers().isEmpty());
    EXPECT_EQ(counters(), QStringList{"2024030501"});
    EXPECT_EQ(w->pcondflag(), fw::ModeNew);
    EXPECT_EQ(w->edit("mainsub")->text(), "Offer");

    w->cmd()->inSaveHook = nullptr;
    answers.clear();
    saveNew(w, answers, "Offer");
    EXPECT_EQ(answers.texts(), QStringList{"存檔完畢!是否繼續"});
    EXPECT_EQ(numbers(), QStringList{"2024030502"});
    EXPECT_EQ(counters(), QStringList{"2024030502"});
}

// ---- Save, edit, delete ----

TEST_P(FaxbookTest, NewDocumentWithTheCustomerFillThenEditAndDelete) {
    MsgboxAnswerer answers;
    auto* w = openFaxbook();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "傳真文件書信處理");
    press(w, "newbtn");
    leaveDate(w, rt::state()._xtoday);
    // A name typed first is overwritten by the customer's, trimmed; a code
    // not on file is refused; a blank code changes nothing.
    leave(w->edit("ctmname"), "typed");
    QTest::mouseClick(w->edit("ctmno"), Qt::LeftButton);
    type(w->edit("ctmno"), "C9");
    QTest::mouseClick(w->edit("ccpeople"), Qt::LeftButton);
    QCoreApplication::processEvents();  // the refused field takes the focus back
    EXPECT_EQ(answers.texts(), QStringList{"此資料不在檔內"});
    EXPECT_TRUE(w->edit("ctmno")->hasFocus());
    EXPECT_EQ(w->edit("ctmname")->text(), "typed");
    leave(w->edit("ctmno"), "");
    EXPECT_EQ(w->edit("ctmname")->text(), "typed");
    leave(w->edit("ctmno"), "C1");
    EXPECT_EQ(w->edit("ctmname")->text(), "ALPHA TRADING CO.");
    EXPECT_EQ(w->edit("attention")->text(), "MR. LEE");
    EXPECT_EQ(w->edit("faxno")->text(), "886-2-2222-1001");
    EXPECT_TRUE(w->edit("email")->text().isEmpty());
    leave(w->edit("ccpeople"), "Accounting");
    leave(w->edit("fromwho"), "Jenny Lin");
    leave(w->edit("email"), "lee@alpha.example");
    w->remarks()->setPlainText("Dear Mr. Lee,\nOur new prices follow.");
    answers.clear();
    saveNew(w, answers, "New price list");
    EXPECT_EQ(answers.texts(), QStringList{"存檔完畢!是否繼續"});
    const QString no = "2024030501";
    EXPECT_EQ(numbers(), QStringList{no});
    for (const auto& [field, value] :
         {std::pair{"datadate", "2024-03-05"}, {"ctmno", "C1"}, {"ctmname", "ALPHA TRADING CO."}, {"attention", "MR. LEE"},
          {"faxno", "886-2-2222-1001"}, {"ccpeople", "Accounting"}, {"fromwho", "Jenny Lin"},
          {"email", "lee@alpha.example"}, {"mainsub", "New price list"}, {"remark", "Dear Mr. Lee,\nOur new prices follow."},
          {"quotno", ""}, {"ectmname", ""}, {"pno", "0"}})
        EXPECT_EQ(stored(no, field), QString::fromUtf8(value)) << field;

    // Yes to go on starts the next document, numbered after the first.
    press(w, "newbtn");
    leaveDate(w, rt::state()._xtoday);
    EXPECT_EQ(w->key()->text1()->text(), "2024030502");
    leave(w->edit("mainsub"), "Second");
    answers.queue(IdYes);
    press(w, "savebtn");
    EXPECT_EQ(w->pcondflag(), fw::ModeNew);
    EXPECT_EQ(w->table().value("datadate").toDate(), rt::state()._xtoday);
    press(w, "abortbtn");
    EXPECT_EQ(numbers(), (QStringList{no, "2024030502"}));

    // Edit keeps the number; Delete asks and deletes.
    w->seekOrTop(no);
    press(w, "editbtn");
    leave(w->edit("mainsub"), "Revised price list");
    answers.queue(IdNo);
    press(w, "savebtn");
    EXPECT_EQ(stored(no, "mainsub"), "Revised price list");
    answers.clear();
    answers.queue(IdYes);
    press(w, "delbtn");
    EXPECT_EQ(answers.texts().value(0), "是否確定刪除?");
    EXPECT_EQ(numbers(), QStringList{"2024030502"});
}

// ---- Attachment ----

TEST_P(FaxbookTest, AttachmentPickRefusesAPathWiderThanItsField) {
    QTemporaryDir shortDir(QStringLiteral("/tmp/zqXXXXXX"));
    ASSERT_TRUE(shortDir.isValid());
    const QString fits = shortDir.filePath("price list.pdf");
    const QString tooLong = shortDir.filePath("a-much-longer-file-name.pdf");
    ASSERT_LE(fits.size(), 30);
    ASSERT_GT(tooLong.size(), 30);
    for (const QString& f : {fits, tooLong}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    MsgboxAnswerer answers;
    auto* w = openFaxbook();
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->button("filebtn")->isEnabled());  // modes 1 and 3 only
    EXPECT_FALSE(w->button("calebtn")->isEnabled());
    EXPECT_TRUE(w->mailButton()->scmdbtn1()->isEnabled());
    press(w, "newbtn");
    EXPECT_TRUE(w->button("filebtn")->isEnabled());
    const auto pick = [&](const QString& path) {
        test::whenShown("pickattachment", [path](QWidget* d) {
            auto* dlg = qobject_cast<QFileDialog*>(d);
            ASSERT_TRUE(dlg);
            EXPECT_EQ(dlg->windowTitle(), "請選擇檔案:");
            test::acceptFile(dlg, path);
        });
        test::clickButton(w->button("filebtn"));
    };
    pick(fits);
    EXPECT_EQ(w->edit("addfile")->text(), fits);
    EXPECT_TRUE(answers.texts().isEmpty());
    pick(tooLong);
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().kind, u'W');
    EXPECT_TRUE(answers.last().text.contains("30")) << answers.last().text.toStdString();
    EXPECT_EQ(w->edit("addfile")->text(), fits);  // kept, never cut
    answers.clear();
    saveNew(w, answers, "With a file");
    EXPECT_EQ(stored("2024030501", "addfile"), fits);
}

// ---- Mail ----

// A stand-in mail client that writes its argument vector, each argument
// ended by a NUL byte, into `out`.
QString recordingClient(const QDir& dir, const QString& out, const char* exitCode = "0") {
    const QString path = dir.filePath(QStringLiteral("mailclient%1").arg(QString::fromLatin1(exitCode)));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("#!/bin/sh\nprintf '%s\\0' \"$@\" > '%1'\nexit %2\n").arg(out, QString::fromLatin1(exitCode)).toUtf8());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QStringList recorded(const QString& out) {
    QFile f(out);
    if (!f.open(QIODevice::ReadOnly)) return {"<not run>"};
    QStringList args = QString::fromUtf8(f.readAll()).split(QChar(u'\0'));
    if (!args.isEmpty() && args.last().isEmpty()) args.removeLast();
    return args;
}

TEST_P(FaxbookTest, MailHandsTheDocumentOnTheScreenToTheMailClient) {
    QTemporaryDir shortDir(QStringLiteral("/tmp/zqXXXXXX"));
    ASSERT_TRUE(shortDir.isValid());
    const QString attachment = shortDir.filePath("it's \"ours\".pdf");
    ASSERT_LE(attachment.size(), 30);
    {
        QFile file(attachment);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString out = shortDir.filePath("args");
    rt::state()._xmailclient = recordingClient(QDir(shortDir.path()), out);
    const QString body = "Dear \"Mr.\" Lee,\n\n  Prices: 'A' $5;  B & C\nRegards,\r\nJenny ";
    // Stored with line breaks where a typed field has none.
    exec("INSERT INTO wk.faxbook (tradeno, datadate, email, mainsub, remark, addfile) VALUES (?, ?, ?, ?, ?, ?)",
         {"2024030101", "2024-03-01", " lee@alpha.example\r\n", "  Re: \"Price\"\r\nlist  for 'May' ", body, attachment});
    exec("INSERT INTO wk.faxbook (tradeno, datadate, email, mainsub) VALUES ('2024030102', '2024-03-01', "
         "'wu@beta.example', 'Plain')");
    MsgboxAnswerer answers;
    auto* w = openFaxbook();
    ASSERT_TRUE(w);
    const QStringList stored = {"--utf8", "--to", "lee@alpha.example", "--subject", "Re: \"Price\" list  for 'May'",
                                "--body", body, "--attach", attachment};

    // Browse mode sends the record shown; nothing is said on success.
    QFile::remove(out);
    test::clickButton(w->mailButton()->scmdbtn1());
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
    EXPECT_EQ(recorded(out), stored);

    // In edit mode the values on the screen, not yet saved.
    press(w, "editbtn");
    leave(w->edit("email"), "buyer@alpha.example; ops@alpha.example");
    leave(w->edit("mainsub"), "Typed subject");
    w->remarks()->setPlainText("Line one\nLine \"two\"");
    leave(w->edit("addfile"), "");
    QFile::remove(out);
    EXPECT_TRUE(w->mail());
    EXPECT_EQ(recorded(out), (QStringList{"--utf8", "--to", "buyer@alpha.example", "--to", "ops@alpha.example",
                                          "--subject", "Typed subject", "--body", "Line one\nLine \"two\""}));
    press(w, "abortbtn");
    EXPECT_EQ(w->table().text("email"), " lee@alpha.example\r\n");  // the record untouched

    // Failures are said once and send nothing: the client refuses, is
    // missing, or the attachment is gone.
    const struct {
        const char* what;
        QString client;
        bool removeAttachment;
    } failures[] = {
        {"client exits 1", recordingClient(QDir(shortDir.path()), out, "1"), false},
        {"no client", shortDir.filePath("nosuch"), false},
        {"attachment gone", recordingClient(QDir(shortDir.path()), out), true},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.what);
        rt::state()._xmailclient = f.client;
        if (f.removeAttachment) {
            ASSERT_TRUE(QFile::remove(attachment));
        }
        QFile::remove(out);
        answers.clear();
        EXPECT_FALSE(w->mail());
        EXPECT_EQ(answers.texts(), QStringList{"電子郵件服務程式未安裝完整,請洽硬體資訊人員"});
        EXPECT_EQ(answers.last().kind, u'W');
        if (f.removeAttachment) {
            EXPECT_FALSE(QFile::exists(out));
        }
    }
    EXPECT_EQ(w->pcondflag(), fw::ModeBrowse);
    rt::state()._xmailclient = QStringLiteral("xdg-email");
}

ZQ_ENGINES(FaxbookTest);

}  // namespace
}  // namespace zq
