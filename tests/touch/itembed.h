/*
 * Puts ItemButton touches onto a real "output" slip and reads the result back as text. ItemBed
 * opens the window, starts slip S1 and hangs a SalesForm on it; buttons made by the fixture talk
 * to that host, whose cursors are the slip's own header and lines. A touch therefore changes the
 * very rows that lines() reads, while stored() sees them in st.opitem once save() has run. The
 * slip must exist before the host, and the host before a button.
 */
#pragma once
// A touch sales form of our own over the sales slip window: form1 with the
// customer box, the totals boxes and the goods picture; the slip is the
// window's outp_v and opitem_v, saved by the window's own Save. The host
// windows (process form, add-on picker, line editor, shape48) answer from
// hooks. Each case runs on SQLite and, with ZQ_TEST_PG, on PostgreSQL.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>

#include <functional>
#include <memory>

#include "dbtest.h"
#include "fakeport.h"
#include "framework/recordbed.h"
#include "masterdata/mdbed.h"
#include "platform/db/cursor.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/state.h"
#include "schema/touch.h"
#include "shipments/output.h"
#include "shipments/register.h"
#include "touch/touchitem.h"
#include "widgettest.h"
#include "gridtyping.h"

namespace zq::test {

// Keeps a plain pointer to the slip, so the slip has to outlive it. The calls a button makes are
// logged in public members for the tests to check.
class SalesForm : public touch::ItemHost {
public:
    explicit SalesForm(shipments::OutputWindow* slip) : m_slip(slip) {
        m_form.setObjectName("form1");
        // These four are containers with an inner line edit named text1; the stextbox ones below
        // are line edits themselves. m_form is the parent and deletes them all.
        for (const char* name : {"fgetkey2", "getkey6", "getkey7", "getkey11"}) {
            auto* box = new QWidget(&m_form);
            box->setObjectName(name);
            (new QLineEdit(box))->setObjectName("text1");
        }
        for (const char* name : {"stextbox1", "stextbox2", "stextbox3", "stextbox8", "stextbox9", "stextbox10"})
            (new QLineEdit(&m_form))->setObjectName(name);
        auto* photo = new QWidget(&m_form);
        photo->setObjectName("gphoto");
        (new QLabel(photo))->setObjectName("image3");
        cQtydec = 3;
        cPridec = 2;
        cAmodec = 0;
        clock = QDateTime(QDate(2026, 3, 2), QTime(12, 0));  // a Monday
    }

    db::Database& database() override { return rt::database(); }
    QWidget* form() override { return &m_form; }
    db::Cursor& outp() override { return m_slip->header(); }
    db::Cursor& opitem() override { return m_slip->lines(); }
    QDateTime now() const override { return clock; }
    touch::PolePort* polePort() override { return &port; }
    // Notes the line_no of the row the cursor stands on at the moment of the call, which shows
    // that the button had moved to the right line.
    void lineEditor() override { editorAt << opitem().number("line_no").toString(0); }
    void pgmarkAction() override { pgmarkAt << opitem().number("line_no").toString(0); }
    // The name is logged before the hook runs. Without a hook, f goes back as it came.
    void processForm(touch::ProcessForm& f) override {
        forms << f.name;
        if (onProcess) onProcess(f);
    }
    // The copy is taken before the hook can change p, so picks holds what the button asked, not
    // what the hook answered.
    void addOnPicker(touch::AddOnPick& p) override {
        picks.push_back(p);
        if (onPick) onPick(p);
    }

    // Returned by now(). A test may move it, but _xtoday and the slip's tradedate, which start on
    // the same day, do not follow.
    QDateTime clock;
    FakePort port;
    QStringList editorAt, pgmarkAt, forms;
    std::function<void(touch::ProcessForm&)> onProcess;
    std::vector<touch::AddOnPick> picks;
    std::function<void(touch::AddOnPick&)> onPick;

private:
    shipments::OutputWindow* m_slip;
    QWidget m_form;
};

class ItemBed : public OnEngines<> {
public:
    void SetUp() override {
        OnEngines::SetUp();
        // An engine that is skipped or fails leaves slip and host null; TearDown copes with that.
        if (HasFatalFailure() || IsSkipped()) return;
        schema::createTouchTables(rt::database());
        rt::state()._xtoday = QDate(2026, 3, 2);
        for (auto [pos, v] : {std::pair{241, "0"}, {242, "2"}, {244, "0"}, {31, "1"}, {274, "1"}, {328, "1"}})
            setSetting(u'1', pos, QString::fromLatin1(v));
        for (auto [pos, v] : {std::pair{128, "1"}, {134, "0"}, {140, "0"}, {142, "0"}, {127, "0"}})
            setSetting(u'5', pos, QString::fromLatin1(v));
        shipments::registerWindows();
        exec("INSERT INTO st.stock (stno, stname) VALUES ('W1', '總倉')");
        QWidget* opened = rt::openWindow("output", 7, 32);
        slip = qobject_cast<shipments::OutputWindow*>(opened);
        // The opened widget may be a wrapper around the slip window, so its children are searched
        // as well.
        if (!slip && opened) slip = opened->findChild<shipments::OutputWindow*>();
        ASSERT_TRUE(slip);
        press(slip, "newbtn");
        db::Cursor& h = slip->header();
        h.setValue("tradeno", "S1");
        h.setValue("stno", "W1");
        h.setValue("tradedate", QDate(2026, 3, 2));
        h.setValue("taxmark", 1);
        host = std::make_unique<SalesForm>(slip);
        customer("");
    }
    // Buttons hold a reference to the host, and the host a pointer to the slip, so they are
    // dropped in that order before the base class tears down.
    void TearDown() override {
        buttons.clear();
        host.reset();
        OnEngines::TearDown();
        rt::unregisterWindow("output");
    }

    void exec(const QString& sql, const QVariantList& values = {}) { rt::database().exec(sql, values); }
    // A row of an ST table and of its SQL-side twin st_<table>.
    void both(const QString& table, const QString& columns, const QVariantList& values) {
        // Builds one mark per value, "?, ?, ?" for three, and binds the same values for both
        // tables.
        QStringList marks;
        for (int i = 0; i < values.size(); ++i) marks << "?";
        for (const QString& t : {"st." + table, "st.st_" + table})
            exec("INSERT INTO " + t + " (" + columns + ") VALUES (" + marks.join(", ") + ")", values);
    }
    // Writes the customer to the slip's header and to the form's box, so the two agree whichever
    // is read. Needs slip and host.
    void customer(const QString& ctmno) {
        slip->header().setValue("ctmno", ctmno);
        host->setBox("fgetkey2", ctmno);
    }
    // The vector owns the button. The returned pointer stays good when the vector grows, since
    // only the unique_ptrs move.
    touch::ItemButton* button(touch::ItemMember member, const QString& goodno) {
        buttons.push_back(std::make_unique<touch::ItemButton>(member, *host));
        buttons.back()->pgoodno = goodno;
        buttons.back()->show();  // on the screen, where the user touches it
        return buttons.back().get();
    }
    // All the clicks land on one button; a second call makes a new one.
    void touch(touch::ItemMember member, const QString& goodno, int times = 1) {
        touch::ItemButton* b = button(member, goodno);
        for (int i = 0; i < times; ++i) test::clickButton(b->shape3());
    }
    // The slip's lines as "goodno qty price kind" (or `columns`, joined by
    // `sep`) in their order.
    QStringList lines(const QString& columns = "goodno,tradeqty,saleprice,okind", const QString& sep = " ") {
        QStringList out;
        db::Cursor& l = slip->lines();
        // gotoRow moves the slip's own cursor, the one opitem() hands out, so after this call it
        // stands on the last line. Check the current line before calling.
        for (int i = 0; i < l.rowsInOrder(); ++i) {
            l.gotoRow(i);
            QStringList row;
            for (const QString& c : columns.split(u',')) {
                const QVariant v = l.value(c);
                row << (v.canConvert<Decimal>() && v.metaType() == QMetaType::fromType<Decimal>()
                            ? v.value<Decimal>().toString()
                            : v.toString().trimmed());
            }
            // Trimmed again after joining, so an empty okind in the last column leaves no trailing
            // blank in the expected text.
            out << row.join(sep).trimmed();
        }
        return out;
    }
    // The stored lines of slip S1 in line order, the same way.
    QStringList stored(const QString& columns = "goodno,tradeqty,saleprice,okind", const QString& sep = " ") {
        QStringList out;
        for (const auto& r : rt::database().rows("SELECT " + columns + " FROM st.opitem WHERE tradeno = 'S1' ORDER BY line_no")) {
            QStringList row;
            // Numbers may come back as doubles or as text with a decimal point; both pass through
            // Decimal so that one expected string fits either engine.
            for (const QVariant& v : r) row << (v.metaType().id() == QMetaType::Double || v.toString().contains(u'.')
                                                    ? Decimal::fromString(v.toString()).toString()
                                                    : v.toString().trimmed());
            out << row.join(sep).trimmed();
        }
        return out;
    }
    void save() {
        // Set up before the press so that a message box during the save gets No instead of
        // waiting. Its text is added to the failure message if the slip does not return to browse
        // mode.
        MsgboxAnswerer answers{IdNo};
        press(slip, "savebtn");
        EXPECT_EQ(slip->pcondflag(), fw::ModeBrowse) << answers.texts().join(" | ").toStdString();
    }
    QString box(const char* name) const { return host->box(name); }

    shipments::OutputWindow* slip = nullptr;
    std::unique_ptr<SalesForm> host;
    // Declared after host, so destroyed before it even without TearDown.
    std::vector<std::unique_ptr<touch::ItemButton>> buttons;
};

}  // namespace zq::test
