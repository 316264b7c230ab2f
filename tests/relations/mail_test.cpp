// Single and bulk mail through the runtime's mail layer: the mail client
// stand-in records its argument vector; SMTP goes to a small server of the
// test's own, which refuses one recipient.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>

#include "callbed.h"
#include "gridtyping.h"
#include "framework/controls.h"
#include "framework/fields.h"
#include "framework/pickgrid.h"
#include "framework/lookupfields.h"
#include "platform/mail/smtp.h"
#include "platform/services/secrets.h"
#include "masterdata/partners.h"
#include "relations/addmail.h"
#include "relations/mailctm.h"
#include "runtime/mail.h"
#include "stubserver.h"
#include "widgettest.h"

namespace zq::test {
namespace {

// Opens the mail windows on both engines, fills them with clicks and keys, and compares what was
// sent with what was typed. Mail leaves either through a script that writes down its arguments or
// through an SMTP stub that the send override leads to. MailTest prepares the sender and the
// login, and BulkMailTest adds four customers and an open bulk window. Message boxes are collected
// by an answerer that a test creates before it clicks. The password is a shared constant, so the
// login and the checks that no message shows it use the same text.
const QString kPassword = QStringLiteral("s3cret;pw");

class MailTest : public CallBed {
protected:
    void SetUp() override {
        CallBed::SetUp();
        // A skip or fatal failure in the base ends only the base's SetUp, so it has to be asked
        // for here before the login is stored.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(rt::setSmtpLogin("sales@zq.tw", kPassword));
        rt::state()._xmail = "office@zq.tw";
    }
    void TearDown() override {
        // The sender address sits in the runtime state, not in the fixture, so it is cleared by
        // hand.
        rt::state()._xmail.clear();
        CallBed::TearDown();
    }
    // SMTP goes to `stub` over plain SMTP on the loopback.
    std::unique_ptr<rt::SmtpSendOverride> route(SmtpStub& stub) {
        // The port is read out first so the lambda holds a plain number and no reference to the
        // stub.
        const int port = stub.port();
        // The caller must keep the returned pointer for as long as it sends. The tests hold it in
        // a local declared after the stub, so it is destroyed before the stub.
        return std::make_unique<rt::SmtpSendOverride>(
            [port](const mail::SmtpServer&, const mail::SmtpLogin& login, const mail::SmtpMessage& m) {
                // The configured server is ignored, while login and message pass through
                // unchanged, so the stub receives what the runtime prepared.
                return mail::sendSmtp({"127.0.0.1", port, mail::Transport::PlainLoopback, 5, 5}, login, m);
            });
    }
    // The text of a message's base64 text part as received.
    static QString bodyOf(const QByteArray& data) {
        // The mark takes in the blank line that ends the part's headers, so the encoded text
        // starts right behind it. Without such a part the result is an empty string.
        const QByteArray mark = "Content-Transfer-Encoding: base64\r\n\r\n";
        const qsizetype start = data.indexOf(mark);
        if (start < 0) return {};
        QByteArray encoded;
        // Splitting at the line feed leaves a carriage return on each piece, which trimmed() takes
        // off before the wrapped lines are joined.
        for (const QByteArray& line : data.mid(start + mark.size()).split('\n')) {
            // A line starting with two hyphens is the part boundary; the standard base64 alphabet
            // has no hyphen, so encoded text cannot be cut short by this.
            if (line.startsWith("--")) break;
            encoded += line.trimmed();
        }
        return QString::fromUtf8(QByteArray::fromBase64(encoded));
    }

    // Clicks a shown, enabled button as the user does.
    static void clickShown(QAbstractButton* b) {
        // The pointer is tested first, so a missing button fails with "none" instead of being
        // dereferenced. The assertion leaves only this helper; the calling test runs on.
        ASSERT_TRUE(b && b->isVisible() && b->isEnabled()) << (b ? b->objectName().toStdString() : "none");
        test::clickButton(b);
    }
    // Clicks `field` and pastes `text` over its text (a line field takes a
    // line break only so), then leaves it with Tab.
    static void pasteInto(QLineEdit* field, const QString& text) {
        QTest::mouseClick(field, Qt::LeftButton);
        QApplication::clipboard()->setText(text);
        // Keys go to whatever holds the focus after the click, as they would for a user. Select
        // all comes first, so the paste replaces the old text instead of adding to it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // Clicks the text box and types `lines`, Enter between them.
    static void typeLines(QPlainTextEdit* box, const QStringList& lines) {
        // The text box is a scroll area, so the click has to land on its viewport to reach the
        // text.
        QTest::mouseClick(box->viewport(), Qt::LeftButton);
        // typeKeys is given no target, so the focus must be on the box before it is used.
        ASSERT_EQ(QApplication::focusWidget(), box);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        for (int i = 0; i < lines.size(); ++i) {
            // Enter goes between lines and not after the last: three lines give two breaks, and
            // one line gives none.
            if (i > 0) QTest::keyClick(box, Qt::Key_Return);
            typeKeys(lines[i]);
        }
    }

    // Members are built before SetUp runs, so the scope is already in place when the login is
    // stored. The store comes first because the scope refers to it and is destroyed before it.
    services::MemorySecretStore keyring;
    services::SecretStoreScope scope{keyring};
};

TEST_P(MailTest, HeaderTextsLoseTheirLineBreaks) {
    struct Case {
        // A line break would end the header, and the text behind it would read as a header of its
        // own. With it removed, "Bcc:" stays inside the subject. Blanks at both ends go too.
        QString in, out;
    } cases[] = {{" 報價\r\nBcc: x@y.tw ", "報價Bcc: x@y.tw"}, {"a\rb\nc", "abc"}, {"", ""}};
    for (const Case& c : cases) EXPECT_EQ(relations::headerText(c.in), c.out) << c.in.toStdString();
}

TEST_P(MailTest, SingleMailThroughTheMailClientGivesItsArgumentsExactly) {
    QTemporaryDir bin;
    const QString out = bin.filePath("args"), script = bin.filePath("mailclient");
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A zero byte closes each argument, so blanks and line breaks inside one survive. The script
    // writes to a .part file and renames it, so the file under its final name is complete as soon
    // as it exists.
    f.write(("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" + out + ".part' && mv '" + out + ".part' '" +
             out + "'\n")
                .toUtf8());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    rt::state()._xmailclient = script;
    // With "1" the mail goes to the client program; the SMTP test below sets "0".
    setSetting(u'5', 52, "1");
    const QString attachment = bin.filePath("報價.pdf");
    // Opening for writing creates an empty file. The attachment has to exist, since a missing one
    // is refused.
    QFile(attachment).open(QIODevice::WriteOnly);

    MsgboxAnswerer answers;
    // The code and the address carry trailing blanks on purpose; the fields below must show them
    // trimmed.
    auto* w = opened<relations::Addmail>("addmail", md::PartyRequest{"客戶", "C001      ", "大同公司", "buyer@client.com "});
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "郵件傳送視窗");
    EXPECT_EQ(w->field("ctmno")->text1()->text(), "C001");
    EXPECT_FALSE(w->field("ctmno")->text1()->isEnabled());
    EXPECT_EQ(w->field("ttype")->text1()->text(), "客戶");
    EXPECT_EQ(w->field("email")->text1()->text(), "buyer@client.com");
    ASSERT_TRUE(activateWindowOf(w));
    pasteInto(w->field("subject")->text1(), "報價\r\n單");
    typeIntoField(w->field("attach")->text1(), attachment);
    typeLines(w->body(), {" 第一行", "第二行 "});
    clickShown(w->mailer()->scmdbtn1());

    QFile got(out);
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    QStringList args;
    for (const QByteArray& a : got.readAll().split('\0')) args << QString::fromUtf8(a);
    // The last argument ends with a zero byte too, so the split leaves one empty piece at the end:
    // nine arguments give ten pieces.
    args.removeLast();
    // The subject loses its pasted line break, while the body keeps its break and its outer
    // blanks.
    EXPECT_EQ(args, (QStringList{"--utf8", "--to", "buyer@client.com", "--subject", "報價單", "--body", " 第一行\n第二行 ",
                                 "--attach", attachment}));
    EXPECT_EQ(answers.count(), 0) << "success shows nothing";
    EXPECT_TRUE(w) << "the window stays open";
    // The client name is runtime state that the fixture does not reset, so the test sets it again.
    rt::state()._xmailclient = "xdg-email";
}

TEST_P(MailTest, SingleMailOverSmtpAndItsOneWarning) {
    SmtpStub stub;
    auto routed = route(stub);
    setSetting(u'5', 52, "0");
    MsgboxAnswerer answers;
    auto* w = opened<relations::Addmail>("addmail", md::PartyRequest{.email = "buyer@client.com"});
    ASSERT_TRUE(w);
    ASSERT_TRUE(activateWindowOf(w));
    typeIntoField(w->field("subject")->text1(), "報價");
    typeLines(w->body(), {"您好"});
    clickShown(w->mailer()->scmdbtn1());
    clickShown(w->mailer()->scmdbtn1());  // twice: two messages
    ASSERT_EQ(stub.messages().size(), 2);
    EXPECT_EQ(stub.messages().first().recipients, QList<QByteArray>{"buyer@client.com"});
    EXPECT_TRUE(stub.messages().first().data.contains("From: office@zq.tw"));
    // The login that arrives is the one stored in SetUp, which shows that it was read back from
    // the keyring.
    EXPECT_EQ(stub.password(), kPassword.toUtf8());
    EXPECT_EQ(answers.count(), 0);

    struct Case {
        const char* what;
        QString email, attach;
    } failures[] = {
        {"not an address", "buyer", ""},
        {"no recipient", "  ", ""},
        {"no such attachment", "buyer@client.com", dir.filePath("none.pdf")},
    };
    // Email and attachment are both typed anew for each case, so one thing is wrong at a time. The
    // count staying at 2 shows that nothing was sent.
    for (const Case& c : failures) {
        answers.clear();
        typeIntoField(w->field("email")->text1(), c.email);
        typeIntoField(w->field("attach")->text1(), c.attach);
        clickShown(w->mailer()->scmdbtn1());
        EXPECT_EQ(stub.messages().size(), 2) << c.what;
        EXPECT_EQ(answers.texts(), QStringList{"電子郵件服務程式未安裝完整,請洽硬體資訊人員"}) << c.what;
    }
    EXPECT_EQ(stub.messages().size(), 2);
    for (const MsgboxRecord& r : answers.messages()) EXPECT_FALSE(r.text.contains(kPassword));
}

TEST_P(MailTest, TheCustomerAndSupplierMailButtonsOpenTheWindowFilled) {
    setSetting(u'5', 51, "1");
    addCustomer("C001", "大同公司", {"email"}, {"buyer@client.com"});
    rt::database().exec("INSERT INTO st.sup (supno, supname, email) VALUES ('S001', '甲工廠', 'maker@factory.tw')");
    QStringList filled;
    auto fields = [&](relations::Addmail* w) {
        QStringList out;
        for (const char* f : {"ctmno", "ttype", "ctmname", "email"}) out << w->field(f)->text1()->text();
        return out.join("|");
    };
    QWidget* ctmFrame = rt::openWindow("ctm", 5, 1, rt::OpenAt{"C001"});
    ASSERT_TRUE(ctmFrame);
    // The handler must be registered before the click: the window opened from the customer is
    // answered while the click runs, and its exit button lets the click return.
    whenShown("addmail", [&](QWidget* dialog) {
        auto* w = dialog->findChild<relations::Addmail*>();
        ASSERT_TRUE(w);
        filled << fields(w);
        clickShown(button(w, "exitbtn"));
    });
    clickShown(button(ctmFrame->findChild<fw::StdForms*>("ctm"), "mailbtn"));
    clickShown(button(ctmFrame, "closebtn"));
    settle();

    QWidget* sup = rt::openWindow("sup", 7, 16);
    ASSERT_TRUE(sup);
    clickShown(button(sup, "mailbtn"));
    // From the supplier window the click returns with the mail window still open, so it is fetched
    // afterwards. The guarded pointer turns null if the window is deleted.
    QPointer<QWidget> mail = rt::openedWindow("addmail");
    ASSERT_TRUE(mail);
    filled << fields(mail->findChild<relations::Addmail*>());
    EXPECT_EQ(filled, (QStringList{"C001|客戶|大同公司|buyer@client.com", "S001|廠商|甲工廠|maker@factory.tw"}));
}

class BulkMailTest : public MailTest {
protected:
    void SetUp() override {
        MailTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The rows differ where the tests look: C002 has area 10 against 100 and the address the
        // stub refuses, C003 has Latin letters in its street address, and C004 has no email.
        addCustomer("C001", "甲", {"email", "areano", "addressc"}, {"a@x.tw", "100", "台北市中正區"});
        addCustomer("C002", "乙", {"email", "areano", "addressc"}, {"refused@x.tw", "10", "台北市大安區"});
        addCustomer("C003", "丙", {"email", "areano", "addressc"}, {"c@x.tw", "100", "Taipei"});
        addCustomer("C004", "丁", {"areano", "addressc"}, {"100", "台中市"});
        w = opened<relations::Mailctm>("mailctm");
        ASSERT_TRUE(w);
        ASSERT_TRUE(activateWindowOf(w));
    }
    QStringList codes() {
        QStringList out;
        db::Cursor& c = w->rows();
        // Walks the cursor through the rows and leaves it on the last one. A ticked row is written
        // with a plus, such as "C001+".
        for (int i = 0; i < c.rowCount(); ++i) {
            c.gotoRow(i);
            out << c.text("ctmno") + (relations::ticked(c) ? "+" : "");
        }
        return out;
    }
    // Types the range, area code and part of the address into their fields and clicks the query button.
    void query(const QString& from, const QString& to, const QString& area = {}, const QString& address = {}) {
        typeIntoField(w->range()->xbeginno(), from);
        typeIntoField(w->range()->xendno(), to);
        typeIntoField(w->areaField()->text1(), area);
        typeIntoField(w->addressField()->text1(), address);
        // Checked before the query runs, so a change made to the end code while the other fields
        // were filled shows up here and not as a wrong result.
        ASSERT_EQ(w->range()->xendno()->text(), to);
        press("querybtn");
    }
    // Clicks the shown, enabled button `name` as the user does.
    void press(const QString& name) {
        clickShown(button(w, name));
    }
    QPointer<relations::Mailctm> w;
};

TEST_P(BulkMailTest, QueryTicksAndTheEmptyRun) {
    MsgboxAnswerer answers;
    EXPECT_EQ(w->range()->xendno()->text(), "C004") << "the end starts at the greatest code";
    struct Case {
        const char* what;
        QString from, to, area, address;
        QStringList codes;
    } cases[] = {
        {"a range", "C002", "C003", "", "", {"C002", "C003"}},
        {"a blank start", "", "C002", "", "", {"C001", "C002"}},
        {"the area code exactly", "", "C004", "10", "", {"C002"}},
        {"a part of the address, letter case counting", "", "C004", "", "Tai", {"C003"}},
        {"nothing", "", "C004", "", "taipei", {}},
    };
    // Area "10" must match C002 alone and not the rows with 100. "Tai" finds Taipei and "taipei"
    // finds nothing; that empty result is the one case with a message.
    for (const Case& c : cases) {
        answers.clear();
        query(c.from, c.to, c.area, c.address);
        EXPECT_EQ(codes(), c.codes) << c.what;
        EXPECT_EQ(answers.texts(), c.codes.isEmpty() ? QStringList{"無此期間資料"} : QStringList()) << c.what;
    }
    query("", "C004");
    press("tickbtn");
    EXPECT_EQ(codes(), (QStringList{"C001+", "C002+", "C003+", "C004+"}));
    clickCell(w->list(), 1, "sendmark");  // the second row's tick clicked away
    EXPECT_EQ(codes(), (QStringList{"C001+", "C002", "C003+", "C004+"}));
    // The first row decides the direction for the whole list: C001 is ticked, so the button clears
    // the ticks although C002 has none.
    press("tickbtn");  // the first row is ticked: every tick goes
    EXPECT_EQ(codes(), (QStringList{"C001", "C002", "C003", "C004"}));

    answers.clear();
    press("sendbtn");
    // Sending drops the rows without a tick. With none ticked the list ends up empty and the
    // message follows.
    EXPECT_TRUE(codes().isEmpty());
    EXPECT_EQ(answers.texts(), QStringList{"傳送資料未建立!"});
}

TEST_P(BulkMailTest, OneRefusedRecipientDoesNotStopTheRun) {
    // The stub turns down the address of C002, the middle one of the three rows that have an
    // address, so a run that stopped there would not reach C003.
    SmtpStub stub({"refused@x.tw"});
    auto routed = route(stub);
    MsgboxAnswerer answers;
    query("", "C004");
    press("tickbtn");
    // The subject pasted with a line break in it; the text typed line by line.
    pasteInto(w->subjectField()->text1(), "新品\n通知");
    typeLines(w->body(), {"第一行", "第二行", "第三行"});
    press("sendbtn");

    // The row without an address left the list; the others stay ticked.
    EXPECT_EQ(codes(), (QStringList{"C001+", "C002+", "C003+"}));
    const QList<SmtpStub::Message> got = stub.messages();
    // Three rows were tried and two messages arrived, those for C001 and C003.
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got[0].recipients, QList<QByteArray>{"a@x.tw"});
    EXPECT_EQ(got[1].recipients, QList<QByteArray>{"c@x.tw"});
    // A subject outside ASCII travels as a base64 encoded word. It is built from the text without
    // its line break.
    EXPECT_TRUE(got[0].data.contains("Subject: =?UTF-8?B?" + QString("新品通知").toUtf8().toBase64()))
        << got[0].data.constData();
    // The text box keeps line breaks as line feeds: they arrive as typed.
    EXPECT_EQ(bodyOf(got[0].data), "第一行\n第二行\n第三行") << got[0].data.constData();

    ASSERT_FALSE(answers.messages().isEmpty());
    const MsgboxRecord& report = answers.messages().last();
    EXPECT_EQ(report.kind, QChar(u'S'));
    EXPECT_TRUE(report.text.startsWith("通知郵件傳送完成!\n已傳送 2 筆\n傳送失敗 1 筆:\nC002 refused@x.tw:"))
        << report.text.toStdString();
    EXPECT_FALSE(report.text.contains(kPassword));
    // The progress notes: one per row, in the window's form.
    QStringList notes;
    // Messages of kind C are the progress notes. Their total is 3 and not 4, because C004 without
    // an address is not counted, while the refused C002 is.
    for (const MsgboxRecord& r : answers.messages())
        if (r.kind == u'C') notes << r.text;
    EXPECT_EQ(notes, (QStringList{"傳送郵件中,共    3筆/目前第    1筆", "傳送郵件中,共    3筆/目前第    2筆",
                                  "傳送郵件中,共    3筆/目前第    3筆"}));
}

ZQ_ENGINES(MailTest);
ZQ_ENGINES(BulkMailTest);

}  // namespace
}  // namespace zq::test
