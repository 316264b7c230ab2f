// What the record windows share in their save: a new code is checked again
// inside the save's transaction, so a code that another workstation stored
// after it was typed here is refused, and of two workstations saving the
// same new customer at once only one stores it (two real processes, on
// SQLite and PostgreSQL).
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>

#include <cstdio>

#include "childprocess.h"
#include "dbtest.h"
#include "framework/lookupfields.h"
#include "framework/recordbed.h"
#include "masterdata/ctm.h"
#include "masterdata/ctmgood.h"
#include "masterdata/goods.h"
#include "masterdata/sup.h"
#include "mdbed.h"

namespace zq {
namespace {

using md::CtmWindow;
using test::press;
using test::type;

// The window an opened window is or holds (the customer window opens in a dialog).
fw::StdForms* recordWindow(QWidget* opened) {
    if (auto* w = qobject_cast<fw::StdForms*>(opened)) return w;
    return opened ? opened->findChild<fw::StdForms*>() : nullptr;
}

void closeWindows() {
    for (QWidget* w : rt::openWindows()) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

CtmWindow* openCustomers() { return qobject_cast<CtmWindow*>(recordWindow(rt::openWindow("ctm", 0, 0))); }

// ---- A code stored meanwhile, in every record window ----

struct Window {
    const char* name;
    rt::WindowCreator make;
    const char* table;
    const char* key;
    const char* other;  // a field typed as well; none when empty
};

const Window kWindows[] = {
    {"ctm", md::makeCtm, "ctm", "ctmno", "ctmname"},
    {"sup", [](const rt::WindowArgs& a) -> QWidget* { return new md::SupWindow(a); }, "sup", "supno", "supname"},
    {"goods", [](const rt::WindowArgs& a) -> QWidget* { return new md::GoodsWindow(a); }, "goods", "goodno",
     "goodname"},
    {"ctmgood", [](const rt::WindowArgs& a) -> QWidget* { return new md::CtmgoodWindow(a); }, "ctmgood", "ctmno", ""},
};

class RecordKeyTest : public test::RecordBed {
public:
    void SetUp() override {
        RecordBed::SetUp();
        for (const Window& w : kWindows) rt::registerWindow(w.name, w.make);
    }
    void TearDown() override {
        RecordBed::TearDown();
        for (const Window& w : kWindows) rt::unregisterWindow(w.name);
    }
    // "key:other" of the stored rows holding `code`.
    QStringList stored(const Window& w, const QString& code) {
        const QString other = *w.other ? QString::fromLatin1(w.other) : QStringLiteral("''");
        return column(QStringLiteral("SELECT %1 || ':' || %2 FROM st.%3 WHERE %1 = '%4'")
                          .arg(QString::fromLatin1(w.key), other, QString::fromLatin1(w.table), code));
    }
};

TEST_F(RecordKeyTest, ACodeStoredMeanwhileIsRefusedAtSaveWithTheEntriesKept) {
    for (const Window& c : kWindows) {
        SCOPED_TRACE(c.name);
        fw::StdForms* w = recordWindow(rt::openWindow(c.name, 0, 0));
        ASSERT_TRUE(w);
        auto* cmd = w->findChild<fw::CmdMenu*>();
        auto* key = w->findChild<fw::Fgetkey*>(QStringLiteral("fgetkey1"));
        ASSERT_TRUE(cmd && key);
        QLineEdit* other = *c.other ? w->findChild<fw::Getkey*>(QString::fromLatin1(c.other))->text1() : nullptr;
        MsgboxAnswerer answers;
        cmd->button("newbtn")->click();
        type(key->text1(), "K100");
        ASSERT_TRUE(key->text1()->valid());
        if (other) type(other, "本機");
        // Another workstation stores the code after it was checked here.
        peer().exec(QStringLiteral("INSERT INTO st.%1 (%2) VALUES ('K100')")
                        .arg(QString::fromLatin1(c.table), QString::fromLatin1(c.key)));

        cmd->button("savebtn")->click();
        EXPECT_EQ(answers.texts(), QStringList{"此編號已存在檔內"});
        EXPECT_EQ(stored(c, "K100"), QStringList{"K100:"});
        EXPECT_EQ(w->pcondflag(), fw::ModeNew);
        EXPECT_EQ(key->text1()->text(), "K100");
        if (other) {
            EXPECT_EQ(other->text(), "本機");
        }

        // Another code saves what was entered.
        answers.clear();
        answers.queue(IdNo);
        type(key->text1(), "K101");
        cmd->button("savebtn")->click();
        EXPECT_EQ(answers.texts(), QStringList{"存檔完畢!是否繼續"});
        EXPECT_EQ(stored(c, "K101"), QStringList{QStringLiteral("K101:") + (other ? "本機" : "")});
        EXPECT_EQ(w->pcondflag(), fw::ModeBrowse);
        closeWindows();
    }
}

// ---- Two workstations saving the same new customer ----

// The other workstation: customer `code` named `name` entered in its own
// window and saved, the save held inside its transaction (its row written,
// its code found free) from printing "inside" until a line comes in; then
// it prints the messages the save showed.
const bool otherWorkstation = test::registerChild("savectm", [](const QStringList& a) {
    const QString error = test::openProgram(a.value(0), false);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "savectm: %s\n", qUtf8Printable(error));
        return 2;
    }
    rt::registerWindow("ctm", md::makeCtm);
    int rc = 3;
    {
        MsgboxAnswerer answers{IdNo};
        CtmWindow* w = openCustomers();
        if (w) {
            w->cmd()->button("newbtn")->click();
            type(w->key()->text1(), a.value(1));
            if (w->key()->text1()->valid()) {
                type(w->edit("ctmname"), a.value(2));
                w->cmd()->inSaveHook = [] {
                    std::fputs("inside\n", stdout);
                    std::fflush(stdout);
                    char line[16];
                    if (!std::fgets(line, sizeof line, stdin)) std::fputs("savectm: no line\n", stderr);
                };
                w->cmd()->button("savebtn")->click();
                std::fputs(qUtf8Printable(answers.texts().join(u'|') + u'\n'), stdout);
                std::fflush(stdout);
                rc = 0;
            }
        }
    }
    closeWindows();
    rt::closeDatabase();
    return rc;
});

// The next line the child prints, waited for.
QString lineOf(QProcess& p) {
    while (!p.canReadLine())
        if (!p.waitForReadyRead(60000)) return QStringLiteral("<nothing>");
    return QString::fromUtf8(p.readLine()).trimmed();
}

class TwoWorkstations : public test::DbTest {
protected:
    const db::Registry& registry() const override { return schema::registry(); }
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped()) return;
        m_db.reset();  // the program's connection and the child's are the two workstations
        if (isPg()) test::writePgConf(m_dir.path(), m_place);
        const QString error = test::openProgram(m_dir.path(), true);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        rt::registerWindow("ctm", md::makeCtm);
    }
    void TearDown() override {
        closeWindows();
        rt::closeDatabase();
        rt::settings().clear();
        rt::unregisterWindow("ctm");
        DbTest::TearDown();
    }
    QStringList customers() {
        QStringList out;
        for (const auto& r : rt::database().rows("SELECT ctmno || ':' || ctmname FROM st.ctm ORDER BY ctmno"))
            out << r.value(0).toString();
        return out;
    }
};

TEST_P(TwoWorkstations, SavingOneNewCustomerAtOnceStoresItOnce) {
    MsgboxAnswerer answers;
    CtmWindow* w = openCustomers();
    ASSERT_TRUE(w);
    press(w, "newbtn");
    type(w->key()->text1(), "C100");
    ASSERT_TRUE(w->key()->text1()->valid());  // neither workstation has stored it yet
    type(w->edit("ctmname"), "本機客戶");

    QProcess other;
    test::startChild(other, "savectm", {m_dir.path(), "C100", "他機客戶"});
    ASSERT_EQ(lineOf(other), "inside");
    // The other's save is held inside its transaction: this one starts, then
    // the other goes on; this save's transaction waits until the other's ends.
    other.write("go\n");
    ASSERT_TRUE(other.waitForBytesWritten(60000));
    press(w, "savebtn");
    EXPECT_EQ(lineOf(other), "存檔完畢!是否繼續");
    ASSERT_TRUE(other.waitForFinished(60000));
    EXPECT_EQ(other.exitCode(), 0);

    EXPECT_EQ(answers.texts(), QStringList{"此編號已存在檔內"});
    EXPECT_EQ(customers(), QStringList{"C100:他機客戶"});
    EXPECT_EQ(w->pcondflag(), fw::ModeNew);
    EXPECT_EQ(w->key()->text1()->text(), "C100");
    EXPECT_EQ(w->edit("ctmname")->text(), "本機客戶");

    // Another code saves the entries kept.
    answers.clear();
    answers.queue(IdNo);
    type(w->key()->text1(), "C101");
    press(w, "savebtn");
    EXPECT_EQ(answers.texts(), QStringList{"存檔完畢!是否繼續"});
    EXPECT_EQ(customers(), (QStringList{"C100:他機客戶", "C101:本機客戶"}));
}

ZQ_ENGINES(TwoWorkstations);

}  // namespace
}  // namespace zq
