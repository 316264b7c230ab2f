// Two stations at once: one table opened from both, two splits in one area.
// Each station is a child process; they start their touches together on a
// word from the test and report on their output.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QSet>
#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <string>

#include "childprocess.h"
#include "touchbed.h"

namespace zq::test {
namespace {

using namespace zq::touch;

// Runs pairs of child processes against one database to check that table locks and new keys hold
// between stations. The fixture's start passes the engine, the folders, the connection and one
// argument of the child's own, and openStation reads them by position, so both lists must keep the
// same order. A child sets up its screen, reports ready, waits for go, taps once and prints what
// happened, which Child collects for the test. The tables must exist beforehand, as a child opens
// the database with createMissing off.
std::unique_ptr<db::Database> openStation(const QStringList& a) {
    db::OpenOptions o;
    o.engine = a[0] == "pg" ? db::Engine::PostgreSQL : db::Engine::SQLite;
    o.dataFolder = a[1];
    o.tempFolder = a[2];
    o.connection = a[3];
    o.createMissing = false;
    auto db = db::Database::open(o);
    db->setRegistry(&schema::touchRegistry());
    return db;
}

void say(const char* word) {
    // The flush in endl matters: output to a pipe is normally buffered, and a word held back would
    // leave the test waiting until its timeout.
    std::cout << word << std::endl;
}

std::string hear() {
    std::string line;
    // Blocks until a line comes. If the input is closed the text is empty and the child runs on
    // instead of hanging.
    std::getline(std::cin, line);
    return line;
}

// Touches table A1 with the order command as station a[4].
const bool orderRegistered = registerChild("order", [](const QStringList& a) {
    auto db = openStation(a);
    resetSettings();
    TestScreen screen(db.get());
    screen.pnowareano = "A";
    // This id is what the lock stores in opuser and what the refusal names.
    screen._xSysrunid = a[4];
    TableBtn* b = screen.add(1, "A1");
    // The handler runs inside the tap, so the lock stays taken for as long as it waits here.
    screen.onOrder = [](const OrderCall&) {
        say("open");
        hear();  // "close"
    };
    MsgboxAnswerer answers;
    // Said after the setup, so that go releases just the taps and they can overlap.
    say("ready");
    hear();  // "go"
    tap(b->execbtn());
    // The messages go out before the final word; once refused has arrived, their text is already
    // there to be checked.
    for (const QString& t : answers.texts()) std::cout << "message " << t.toStdString() << std::endl;
    say(screen.orders.empty() ? "refused" : "closed");
    return 0;
});

// Splits the table of key a[4] into itself and three new tables.
const bool splitRegistered = registerChild("split", [](const QStringList& a) {
    auto db = openStation(a);
    resetSettings();
    TestScreen screen(db.get());
    screen.pnowareano = "A";
    const int key = a[4].toInt();
    const QString no = QString("A%1").arg(key);
    TableBtn* b = screen.add(key, no);
    // The first row is the table itself; each of the other three needs a new key.
    for (const QString& n : {no, no + "-1", no + "-2", no + "-3"}) {
        SplitRow r;
        r.tableno = n;
        screen.splitRows << r;
    }
    MsgboxAnswerer answers;
    screen.pcmdtype = 4;
    say("ready");
    hear();
    tap(b->execbtn());
    for (const QString& t : answers.texts()) std::cout << "message " << t.toStdString() << std::endl;
    return 0;
});

class Stations : public TouchBed {
protected:
    struct Child {
        std::unique_ptr<QProcess> p = std::make_unique<QProcess>();
        QString out;
        // Reads until a line `word` has come (false when the child ended first).
        bool waitFor(const QString& word) {
            // Compares whole lines, so the word inside a longer message does not match.
            while (!out.split('\n').contains(word)) {
                // False means a timeout or an ended process; what is left in the pipe is read
                // before deciding.
                if (!p->waitForReadyRead(60000)) {
                    out += QString::fromUtf8(p->readAllStandardOutput());
                    return out.split('\n').contains(word);
                }
                out += QString::fromUtf8(p->readAllStandardOutput());
            }
            return true;
        }
        void tell(const char* word) {
            p->write(word);
            // The newline completes the child's getline. No event loop runs here, so the wait
            // below is what pushes the bytes out.
            p->write("\n");
            p->waitForBytesWritten();
        }
    };
    void start(Child& c, const QString& name, const QString& arg) {
        const db::OpenOptions o = options();
        startChild(*c.p, name, {isPg() ? "pg" : "sqlite", o.dataFolder, o.tempFolder, o.connection, arg});
    }
};

TEST_P(Stations, OneTableOpenedFromTwoStationsAtOnce) {
    table(1, "A1");
    Child a, b;
    start(a, "order", "RUN-A");
    start(b, "order", "RUN-B");
    ASSERT_TRUE(a.waitFor("ready"));
    ASSERT_TRUE(b.waitFor("ready"));
    a.tell("go");
    b.tell("go");
    // One holds the table in its order window; the other is refused meanwhile.
    Child* holder = nullptr;
    Child* other = nullptr;
    QDeadlineTimer deadline(60000);
    while (!holder) {
        ASSERT_FALSE(deadline.hasExpired()) << a.out.toStdString() << b.out.toStdString();
        // Either child may win the table, so both are polled in turn instead of waiting for one of
        // them.
        for (Child* c : {&a, &b}) {
            c->p->waitForReadyRead(100);
            c->out += QString::fromUtf8(c->p->readAllStandardOutput());
            if (c->out.split('\n').contains("open")) holder = c, other = c == &a ? &b : &a;
        }
    }
    // The holder has not been told to close yet, so the refusal must fall within the time the lock
    // is held.
    ASSERT_TRUE(other->waitFor("refused")) << other->out.toStdString();
    const QString holderId = holder == &a ? "RUN-A" : "RUN-B";
    EXPECT_TRUE(other->out.contains("message 目前此桌" + holderId + "已在點餐中")) << other->out.toStdString();
    EXPECT_EQ(field("opmark", "A1") + "|" + field("opuser", "A1"), "1|" + holderId);
    holder->tell("close");
    ASSERT_TRUE(holder->waitFor("closed"));
    for (Child* c : {&a, &b}) {
        ASSERT_TRUE(c->p->waitForFinished(60000));
        EXPECT_EQ(c->p->exitCode(), 0);
    }
    EXPECT_EQ(field("opmark", "A1") + "|" + field("opuser", "A1"), "0|");
}

TEST_P(Stations, TwoSplitsInOneAreaGiveDistinctKeys) {
    // Both splits draw on this one counter, and 3 new keys each take it from 20 to 26. Two
    // stations reading 20 at the same moment would both give out 21 to 23.
    m_db->exec("INSERT INTO " + t("tsarea") + " (areano, imaxno) VALUES ('A', 20)");
    table(1, "A1");
    table(2, "A2");
    Child a, b;
    start(a, "split", "1");
    start(b, "split", "2");
    ASSERT_TRUE(a.waitFor("ready"));
    ASSERT_TRUE(b.waitFor("ready"));
    a.tell("go");
    b.tell("go");
    for (Child* c : {&a, &b}) {
        ASSERT_TRUE(c->p->waitForFinished(60000));
        c->out += QString::fromUtf8(c->p->readAllStandardOutput());
        EXPECT_EQ(c->p->exitCode(), 0);
        EXPECT_TRUE(c->out.contains("拆桌作業完成!")) << c->out.toStdString();
    }
    QSet<int> keys;
    const auto rows = m_db->rows("SELECT pkno FROM " + t("tstable") + " WHERE areano = 'A'");
    for (const auto& r : rows) keys.insert(r[0].toInt());
    // Two old and six new tables. The set drops duplicates, so a key given twice would make it
    // smaller than the list of rows.
    EXPECT_EQ(rows.size(), 8);
    EXPECT_EQ(keys.size(), 8);
    // Which station got which keys is left open, as that depends on who came first.
    EXPECT_EQ(keys, (QSet<int>{1, 2, 21, 22, 23, 24, 25, 26}));
    EXPECT_EQ(m_db->scalar("SELECT imaxno FROM " + t("tsarea")).toInt(), 26);
}

ZQ_ENGINES(Stations);

}  // namespace
}  // namespace zq::test
